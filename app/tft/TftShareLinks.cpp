/*
 * Turns a share link into an id and a flag telling set from composition, and throws instead of
 * returning an empty id. The query parser looks for the kind anywhere in host and path, while the
 * path parser expects it right after "import".
 */
#include "app/tft/TftShareLinks.h"

#include <QStringList>
#include <QUrlQuery>

#include "app/tft/TftCompImportError.h"

namespace lumarok {

TftShareLinkTarget parseQueryShareLink(const QUrl& link)
{
    const auto missing = [] { return TftCompImportError(TftCompImportError::Kind::missingBuildId); };
    if (!link.isValid() || !link.hasQuery())
        throw missing();
    const QUrlQuery query(link);
    for (const auto& [name, value] : query.queryItems(QUrl::FullyDecoded)) {
        // The first item named exactly "id" decides; if it is empty, later ones are not tried.
        if (name != QStringLiteral("id"))
            continue;
        if (value.isEmpty())
            throw missing();
        const QString place = (link.host(QUrl::FullyDecoded) + QLatin1Char('/') + link.path(QUrl::FullyDecoded)).toLower();
        return {value.toStdString(), place.contains(QStringLiteral("set"))};
    }
    throw missing();
}

TftShareLinkTarget parsePathShareLink(const QUrl& link)
{
    const auto invalid = [] { return TftCompImportError(TftCompImportError::Kind::invalidURL); };
    const QStringList pieces = link.path(QUrl::FullyDecoded).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    const qsizetype at = pieces.indexOf(QStringLiteral("import"));
    // Two segments must follow "import": "/import/set/42" has three pieces and passes,
    // "/import/set" has two and throws.
    if (at < 0 || at + 2 >= pieces.size())
        throw invalid();
    // Only the kind ignores case; "import" must match exactly and the id keeps its case.
    const QString kind = pieces[at + 1].toLower();
    const QString id = pieces[at + 2];
    if (id.isEmpty())
        throw invalid();
    if (kind == QStringLiteral("set"))
        return {id.toStdString(), true};
    if (kind == QStringLiteral("comp"))
        return {id.toStdString(), false};
    throw invalid();
}

} // namespace lumarok
