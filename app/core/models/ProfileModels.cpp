/*
 * Turns profile, match and rank values into display text and picks participants out of a match
 * detail. The member functions mostly delegate to the free functions at the end for durations,
 * dates and gold, and to the string catalog for localised wording. The statistics tables are lists
 * of rows, each pairing a catalog key with one function for the shown text and one for the number
 * behind it. Nothing here changes the models; the lookups return copies.
 */
#include "app/core/models/ProfileModels.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include <QLocale>
#include <QRegularExpression>

#include "VedaZiv/Support/NumberFormat.h"
#include "app/core/AppStringCatalog.h"

namespace lumarok {

namespace {

QString kda(int kills, int deaths, int assists)
{
    return QStringLiteral("%1 / %2 / %3").arg(kills).arg(deaths).arg(assists);
}

// The catalog text of a key, or the fallback when the catalog has none for it.
QString catalogTextOr(const QString& key, const QString& fallback, const QString& locale)
{
    // A result equal to the key is taken to mean that the catalog has no entry, so the raw key
    // does not reach the screen.
    const QString text = AppStringCatalog::localized(key, locale);
    return text == key ? fallback : text;
}

// Builds a row whose text and number both come from the same int field. The lambdas capture the
// member pointer by value and the key is copied into a QString, so the row depends on nothing that
// lives shorter than itself.
MatchStatDefinition decimalRow(const char* key, int MatchParticipantDetail::*field)
{
    return {QString::fromLatin1(key), [field](const MatchParticipantDetail& p) { return QString::number(p.*field); },
            [field](const MatchParticipantDetail& p) { return p.*field; }};
}

} // namespace

std::optional<QString> SummonerProfile::formattedSoloRecord(const QString& locale) const
{
    if (!soloWins || !soloLosses)
        return std::nullopt;
    return AppStringCatalog::formatted(QStringLiteral("dashboard.profile.record_format"), locale,
                                       {static_cast<long long>(*soloWins), static_cast<long long>(*soloLosses)});
}

QString ChampionMasterySnapshot::formattedPoints(const QString& locale) const
{
    // 999 stays "999", while 12345 is handed to the catalog format as 12.345; how many decimals
    // appear is up to that format.
    if (points < 1000)
        return QString::number(points);
    return AppStringCatalog::formatted(QStringLiteral("dashboard.profile.mastery_points_k_format"), locale,
                                       {static_cast<double>(points) / 1000.0});
}

QString MatchHistoryEntry::formattedDuration() const
{
    return formattedDurationSeconds(durationSeconds);
}

QString MatchHistoryEntry::dateAndDurationText(const QString& locale) const
{
    return formattedDuration() + QStringLiteral(" \u2022 ") + formattedDate(gameEndDate, locale);
}

QString MatchTeamDetail::kdaText() const
{
    return kda(kills, deaths, assists);
}

QString MatchParticipantDetail::id() const
{
    // A placeholder puuid is replaced by an id built from team and position: "lcu-7" on team 100
    // with sortIndex 3 becomes "slot-100-3". The pair of teamId and sortIndex must therefore be
    // unique within a match for such ids to be distinct.
    if (puuid.startsWith(QLatin1String("slot-")) || puuid.startsWith(QLatin1String("lcu-")))
        return QStringLiteral("slot-%1-%2").arg(teamId).arg(sortIndex);
    return puuid;
}

QString MatchParticipantDetail::kdaText() const
{
    return kda(kills, deaths, assists);
}

QString MatchDetail::formattedDuration() const
{
    return formattedDurationSeconds(durationSeconds);
}

QString MatchDetail::formattedEndDate(const QString& locale) const
{
    return formattedDate(gameEndDate, locale);
}

std::optional<MatchParticipantDetail> MatchDetail::localParticipant() const
{
    // The whole list is searched by puuid before the sort index is tried, so a puuid match wins
    // even when an earlier participant has the local sort index.
    for (const auto& participant : participants) {
        if (participant.puuid == localPlayerPuuid)
            return participant;
    }
    if (localParticipantSortIndex) {
        for (const auto& participant : participants) {
            if (participant.sortIndex == *localParticipantSortIndex)
                return participant;
        }
    }
    return std::nullopt;
}

bool MatchDetail::hasDetailedStats() const
{
    // One figure above zero in one participant is enough; an empty participant list gives false.
    return std::any_of(participants.begin(), participants.end(), [](const MatchParticipantDetail& p) {
        return p.totalDamageToChampions > 0 || p.largestKillingSpree > 0 || p.timeCCingOthers > 0;
    });
}

std::vector<MatchParticipantDetail> MatchDetail::participantsOnTeam(int teamId) const
{
    std::vector<MatchParticipantDetail> team;
    std::copy_if(participants.begin(), participants.end(), std::back_inserter(team),
                 [teamId](const MatchParticipantDetail& p) { return p.teamId == teamId; });
    // The sort works on the copied team, so the order of participants in the detail stays as it
    // was.
    std::stable_sort(team.begin(), team.end(), [](const MatchParticipantDetail& a, const MatchParticipantDetail& b) {
        return a.sortIndex < b.sortIndex;
    });
    return team;
}

const std::vector<MatchStatDefinition>& MatchStatDefinition::overviewStats()
{
    // Built once on the first call and kept until the program ends, so callers may hold on to the
    // reference. The same goes for the other two tables.
    static const std::vector<MatchStatDefinition> rows{
        decimalRow("overlay.widget.stats.cs", &MatchParticipantDetail::creepScore),
        {QStringLiteral("overlay.widget.stats.gold"),
         [](const MatchParticipantDetail& p) { return compactGold(p.goldEarned); },
         [](const MatchParticipantDetail& p) { return p.goldEarned; }},
    };
    return rows;
}

const std::vector<MatchStatDefinition>& MatchStatDefinition::combatStats()
{
    static const std::vector<MatchStatDefinition> rows{
        {QStringLiteral("dashboard.match_detail.stat.kda"),
         [](const MatchParticipantDetail& p) { return p.kdaText(); },
         [](const MatchParticipantDetail& p) { return p.kills + p.assists; }},
        decimalRow("dashboard.match_detail.stat.killing_spree", &MatchParticipantDetail::largestKillingSpree),
        decimalRow("dashboard.match_detail.stat.multi_kill", &MatchParticipantDetail::largestMultiKill),
        decimalRow("dashboard.match_detail.stat.cc_score", &MatchParticipantDetail::timeCCingOthers),
        {QStringLiteral("dashboard.match_detail.stat.first_blood"),
         [](const MatchParticipantDetail& p) { return p.hadFirstBlood ? QStringLiteral("\u25cf") : QString(); },
         [](const MatchParticipantDetail& p) { return p.hadFirstBlood ? 1 : 0; }},
    };
    return rows;
}

const std::vector<MatchStatDefinition>& MatchStatDefinition::damageStats()
{
    using P = MatchParticipantDetail;
    static const std::vector<MatchStatDefinition> rows{
        decimalRow("dashboard.match_detail.stat.damage_champions_total", &P::totalDamageToChampions),
        decimalRow("dashboard.match_detail.stat.damage_champions_physical", &P::physicalDamageToChampions),
        decimalRow("dashboard.match_detail.stat.damage_champions_magic", &P::magicDamageToChampions),
        decimalRow("dashboard.match_detail.stat.damage_champions_true", &P::trueDamageToChampions),
        decimalRow("dashboard.match_detail.stat.damage_dealt_total", &P::totalDamageDealt),
        decimalRow("dashboard.match_detail.stat.damage_dealt_physical", &P::physicalDamageDealt),
        decimalRow("dashboard.match_detail.stat.damage_dealt_magic", &P::magicDamageDealt),
        decimalRow("dashboard.match_detail.stat.damage_dealt_true", &P::trueDamageDealt),
        decimalRow("dashboard.match_detail.stat.largest_crit", &P::largestCriticalStrike),
        decimalRow("dashboard.match_detail.stat.damage_turrets", &P::totalDamageToTurrets),
    };
    return rows;
}

std::optional<QString> localizedRankText(const std::optional<QString>& tier, const std::optional<QString>& division,
                                         const QString& locale)
{
    if (!tier || tier->isEmpty())
        return std::nullopt;
    // The comparison uses upper case, so "unranked" and "None" also count as no rank.
    const QString upper = tier->toUpper();
    if (upper == QLatin1String("NONE") || upper == QLatin1String("UNRANKED"))
        return std::nullopt;
    // Catalog keys are lower case, so "GOLD" is looked up as "league.rank.tier.gold". If that
    // entry is missing, the tier appears exactly as it was passed in.
    const QString tierText = catalogTextOr(QStringLiteral("league.rank.tier.") + tier->toLower(), *tier, locale);
    // Without a usable division the tier stands alone, with no trailing space.
    if (!division || division->isEmpty() || *division == QLatin1String("NA"))
        return tierText;
    const QString divisionText =
        catalogTextOr(QStringLiteral("league.rank.division.") + division->toLower(), *division, locale);
    return tierText + QLatin1Char(' ') + divisionText;
}

QString formattedGoldDifference(long long value)
{
    // Only a gain needs a sign added, because a negative number brings its own minus and zero has
    // none.
    const QString sign = value > 0 ? QStringLiteral("+") : QString();
    if (std::llabs(value) < 1000)
        return sign + QString::number(value);
    return sign + QString::fromStdString(vedaziv::numfmt::oneDecimalK(static_cast<double>(value) / 1000.0));
}

QString compactGold(long long value)
{
    if (value < 1000)
        return QString::number(value);
    // Rounds to whole thousands, so 12400 gives "12k" and 12600 gives "13k". Negative amounts take
    // the branch above and are printed in full.
    return QString::fromStdString(fmt::format("{:.0f}k", static_cast<double>(value) / 1000.0));
}

QString formattedDurationSeconds(double seconds)
{
    // The hub never produces a duration that is not a finite number; none is shown.
    if (!std::isfinite(seconds) || std::fabs(seconds) > 1e15)
        return {};
    // The bound above keeps this cast within the range of long long. 1925.9 seconds become 1925,
    // which splits into 32 minutes and 5 seconds.
    const auto total = static_cast<long long>(std::trunc(seconds));
    return QString::fromStdString(vedaziv::numfmt::minutesSeconds(total / 60, total % 60));
}

QString formattedDate(const Instant& date, const QString& locale)
{
    const QLocale qlocale(locale);
    // The locale's short date pattern with its day, month and year fields rewritten to
    // day (default digits), two-digit month and full year; order and separators stay.
    QString pattern = qlocale.dateFormat(QLocale::ShortFormat);
    static const QRegularExpression day(QStringLiteral("d+"));
    static const QRegularExpression month(QStringLiteral("M+"));
    static const QRegularExpression year(QStringLiteral("y+"));
    // Each field is replaced as a whole run of letters, whatever its length: "dd.MM.yy" becomes
    // "d.MM.yyyy" and "M/d/yy" becomes "MM/d/yyyy". The inserted letters do not match the later
    // expressions, so the replacements do not disturb one another.
    pattern.replace(day, QStringLiteral("d")).replace(month, QStringLiteral("MM")).replace(year, QStringLiteral("yyyy"));
    // The day is the one in local time, so the same instant can show different dates in different
    // time zones.
    return qlocale.toString(date.toLocalDateTime().date(), pattern);
}

} // namespace lumarok
