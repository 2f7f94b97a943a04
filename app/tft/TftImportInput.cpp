/*
 * Sorts pasted text by a chain of checks in which the first match wins: leading bracket, planner
 * code, then link host. It only recognises the form, so JSON may still fail to parse later and a
 * link's host is matched loosely by fragment.
 */
#include "app/tft/TftImportInput.h"

#include <QStringList>

#include "VedaZiv/Support/Text.h"
#include "app/tft/LeagueTftTeamPlannerCodeParser.h"
#include "app/tft/TftImportSettings.h"

namespace lumarok {

TftImportInputKind classifyImportInput(std::string_view text)
{
    using Kind = TftImportInputKind::Kind;
    const std::string trimmed = vedaziv::text::trimmed(text);
    if (trimmed.empty())
        return {Kind::unsupported, {}};
    // The first character decides, before the code and link checks see the text.
    if (trimmed.front() == '{' || trimmed.front() == '[')
        return {Kind::json, {}};
    if (LeagueTftTeamPlannerCodeParser::isTeamPlannerCode(trimmed))
        return {Kind::teamPlannerCode, trimmed};

    const QUrl url(QString::fromStdString(trimmed), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return {Kind::unsupported, {}};
    const QString host = url.host().toLower();
    if (url.scheme().toLower() == QStringLiteral("lumarok") || host.contains(QStringLiteral("lumarok")))
        return {Kind::ownShareLink, {}};
    if (host.contains(QString::fromStdString(TftImportSettings::tacticsToolsHostFragment()))) {
        if (const auto code = teamBuilderBoardCode(url))
            return {Kind::webTeamBuilder, *code};
        // A team-builder host without a board code in its path ends here and is not tried as a
        // MetaTFT link.
        return {Kind::unsupported, {}};
    }
    if (host.contains(QString::fromStdString(TftImportSettings::metaTftHostFragment())))
        return {Kind::metaTftLink, {}};
    return {Kind::unsupported, {}};
}

std::optional<std::string> teamBuilderBoardCode(const QUrl& link)
{
    // Empty parts are skipped, so "/team-builder//abc/" still gives "abc"; percent-escapes are
    // decoded before the split.
    const QStringList pieces = link.path(QUrl::FullyDecoded).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (pieces.size() < 2)
        return std::nullopt;
    if (pieces[0] == QStringLiteral("team-builder") || pieces[0] == QStringLiteral("s"))
        return pieces[1].toStdString();
    return std::nullopt;
}

} // namespace lumarok
