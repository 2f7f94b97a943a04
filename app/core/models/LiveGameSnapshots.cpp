/*
 * Turns live game figures into display values: score, respawn countdown, win rate and rank. A
 * countdown, rate or rank whose input is missing or unusable comes back empty, and the rank text
 * simply omits a missing win rate.
 */
#include "app/core/models/LiveGameSnapshots.h"

#include <cmath>

#include <QStringList>

#include "VedaZiv/Support/NumberFormat.h"
#include "app/core/AppStringCatalog.h"

namespace lumarok {

const InGameStatsSnapshot& InGameStatsSnapshot::empty()
{
    static const InGameStatsSnapshot value;
    return value;
}

QString InGameStatsSnapshot::kdaText() const
{
    return QStringLiteral("%1 / %2 / %3").arg(kills).arg(deaths).arg(assists);
}

std::optional<QString> AllySnapshot::respawnCountdownText() const
{
    // Writing the test as !(x > 0) also rejects NaN, and the upper bound keeps the cast to long
    // long in range.
    if (!isDead || !(respawnSeconds > 0) || !std::isfinite(respawnSeconds) || respawnSeconds > 1e15)
        return std::nullopt;
    // Rounds before splitting, so 59.6 gives 1 minute 0 seconds and not 0 minutes 60.
    const auto total = static_cast<long long>(std::round(respawnSeconds));
    return QString::fromStdString(vedaziv::numfmt::minutesSeconds(total / 60, total % 60));
}

std::optional<int> ScoutedPlayer::winRatePercent() const
{
    if (!wins || !losses)
        return std::nullopt;
    // No games gives no rate, which avoids dividing by zero; 7 wins and 5 losses give 58.33, so
    // 58.
    const int games = *wins + *losses;
    if (games < 1)
        return std::nullopt;
    return static_cast<int>(std::round(static_cast<double>(*wins) / games * 100.0));
}

std::optional<QString> ScoutedPlayer::rankSummaryText(const QString& locale) const
{
    if (!tier || tier->isEmpty())
        return std::nullopt;
    // Capitalised: the first letter of each word upper-case, the others lower-case.
    QString capitalised = tier->toLower();
    bool wordStart = true;
    for (QChar& c : capitalised) {
        if (c.isSpace()) {
            wordStart = true;
        } else if (wordStart) {
            c = c.toUpper();
            wordStart = false;
        }
    }
    QStringList words{capitalised};
    if (division && !division->isEmpty())
        words << *division;
    QString text = words.join(QLatin1Char(' '));
    // Tests the optional and not the number, so a rate of 0 is still shown.
    if (const auto rate = winRatePercent())
        text += QStringLiteral(" \u00b7 ") + AppStringCatalog::percentText(*rate, locale);
    return text;
}

} // namespace lumarok
