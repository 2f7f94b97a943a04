/*
 * Computes a player's match figures and turns them into display texts. Raw participant records go
 * through small calculators for rates, item gold, kill participation and KDA, and
 * MatchComparisonDisplay::build combines these into "mine / theirs" texts. Nothing is stored
 * between calls, so the caller passes in the match length, the teams and the item lookup. Rates do
 * not guard against a zero duration; durationMinutes has a floor that keeps its result above zero.
 */
#include "VedaZiv/Analytics/PerformanceFigures.h"

#include <algorithm>
#include <cmath>

#include "VedaZiv/Support/NumberFormat.h"

namespace vedaziv {

namespace {

constexpr const char* separator = " / ";

double perMinute(std::int64_t value, double minutes)
{
    // The cast avoids integer division. Zero minutes give infinity, or not-a-number for 0 / 0, and
    // the result is passed on unchanged.
    return static_cast<double>(value) / minutes;
}

// The gold per minute cut toward zero, or "-" when it has no whole-number form.
std::string truncatedPerMinuteText(std::int64_t gold, double minutes)
{
    // 10000 gold in 30 minutes is 333.33 and becomes 333.
    const double value = std::trunc(perMinute(gold, minutes));
    // 2^63 is the first double outside the range of a 64-bit integer.
    constexpr double limit = 9223372036854775808.0;
    // Must run before the cast below, because converting a non-finite or out-of-range double to an
    // integer is undefined. The lower bound is exclusive in the test since -2^63 itself still
    // fits.
    if (!std::isfinite(value) || value >= limit || value < -limit)
        return "-";
    return std::to_string(static_cast<std::int64_t>(value));
}

// Early minutes have fewer minions to farm, late ones more time spent fighting.
double minuteFactor(int gameMinute)
{
    // The limits are tested in ascending order, so each one needs only its upper bound: minute 9
    // gives 0.9, minute 10 gives 1.0.
    if (gameMinute < 5)
        return 0.7;
    if (gameMinute < 10)
        return 0.9;
    if (gameMinute < 20)
        return 1.0;
    if (gameMinute < 30)
        return 0.95;
    return 0.85;
}

} // namespace

// MARK: CSBenchmarkCatalog

double CSBenchmarkCatalog::expectedCSPerMinute(PlayerRole role, int gameMinute)
{
    // Stays in force for the unknown role, whose case only breaks.
    double base = 6.0;
    switch (role) {
    case PlayerRole::top:
        base = 7.0;
        break;
    case PlayerRole::jungle:
        base = 5.0;
        break;
    case PlayerRole::mid:
        base = 7.5;
        break;
    case PlayerRole::adc:
        base = 8.0;
        break;
    case PlayerRole::support:
        base = 1.5;
        break;
    case PlayerRole::unknown:
        break;
    }
    // An adc in minute 7 is expected to have 8.0 × 0.9 = 7.2.
    return base * minuteFactor(gameMinute);
}

double CSBenchmarkCatalog::csPerMinuteDelta(PlayerRole role, int gameMinute, double actualCSPerMinute)
{
    // Positive means ahead of the benchmark: a mid in minute 25 is expected at 7.5 × 0.95 = 7.125,
    // so an actual 8 gives 0.875.
    return actualCSPerMinute - expectedCSPerMinute(role, gameMinute);
}

// MARK: ItemGoldCalculator

std::vector<std::int64_t> ItemGoldCalculator::itemIds(const ParticipantDto& participant)
{
    std::vector<std::int64_t> ids;
    for (std::int64_t id : {participant.item0, participant.item1, participant.item2, participant.item3,
                            participant.item4, participant.item5, participant.item6}) {
        // An id of 0 marks an empty slot. Duplicates are kept, so two copies of an item count
        // twice in the gold sum.
        if (id != 0)
            ids.push_back(id);
    }
    return ids;
}

std::int64_t ItemGoldCalculator::itemGold(const ParticipantDto& participant, const ItemGoldLookup& lookup)
{
    std::int64_t gold = 0;
    for (std::int64_t id : itemIds(participant))
        gold += lookup.goldTotal(id);
    return gold;
}

std::int64_t ItemGoldCalculator::teamItemGold(std::int64_t teamId, const std::vector<ParticipantDto>& participants,
                                              const ItemGoldLookup& lookup)
{
    std::int64_t gold = 0;
    for (const ParticipantDto& participant : participants) {
        if (participant.teamId == teamId)
            gold += itemGold(participant, lookup);
    }
    return gold;
}

std::string ItemGoldCalculator::goldText(std::int64_t gold)
{
    // The limit is tested on the exact integer, so 999 stays "999" and 1000 is the first value
    // shown in thousands.
    if (gold < 1000)
        return std::to_string(gold);
    // The cast comes before the division to keep the fraction: 12300 becomes 12.3, not 12.
    return numfmt::oneDecimalK(static_cast<double>(gold) / 1000);
}

// MARK: PerformanceStats

double PerformanceStats::csPerMinute() const
{
    return perMinute(totalCS, durationMinutes);
}

double PerformanceStats::goldPerMinute() const
{
    return perMinute(goldEarned, durationMinutes);
}

double PerformanceStats::damagePerMinute() const
{
    return perMinute(totalDamageToChampions, durationMinutes);
}

double PerformanceStats::visionPerMinute() const
{
    return perMinute(visionScore, durationMinutes);
}

std::string PerformanceStats::csPerMinuteText() const
{
    return numfmt::oneDecimal(csPerMinute());
}

std::string PerformanceStats::goldPerMinuteText() const
{
    return numfmt::noDecimals(goldPerMinute());
}

std::string PerformanceStats::kdaText() const
{
    return PerformanceStatsCalculator::kdaText(kills, deaths, assists);
}

std::string PerformanceStats::killParticipationText(std::int64_t teamKills) const
{
    return PerformanceStatsCalculator::killParticipationText(kills, assists, teamKills);
}

// MARK: PerformanceStatsCalculator

PerformanceStats PerformanceStatsCalculator::stats(const ParticipantDto& participant, double durationMinutes)
{
    // Filled by position, so the order must match the fields of PerformanceStats. Nearly all are
    // the same integer type, and swapping two of those would still compile.
    return {participant.kills,
            participant.deaths,
            participant.assists,
            participant.totalMinionsKilled + participant.neutralMinionsKilled,
            participant.goldEarned,
            participant.champLevel,
            participant.totalDamageDealtToChampions,
            participant.visionScore,
            durationMinutes};
}

double PerformanceStatsCalculator::csPerMinute(const ParticipantDto& participant, double minutes)
{
    return perMinute(participant.totalMinionsKilled + participant.neutralMinionsKilled, minutes);
}

double PerformanceStatsCalculator::goldPerMinute(const ParticipantDto& participant, double minutes)
{
    return perMinute(participant.goldEarned, minutes);
}

double PerformanceStatsCalculator::damagePerMinute(const ParticipantDto& participant, double minutes)
{
    return perMinute(participant.totalDamageDealtToChampions, minutes);
}

double PerformanceStatsCalculator::visionPerMinute(const ParticipantDto& participant, double minutes)
{
    return perMinute(participant.visionScore, minutes);
}

double PerformanceStatsCalculator::killParticipation(const ParticipantDto& participant, std::int64_t teamKills)
{
    // Guards the division below. With 20 team kills, 3 kills and 4 assists give 7 / 20 × 100 = 35.
    if (teamKills < 1)
        return 0;
    return static_cast<double>(participant.kills + participant.assists) / static_cast<double>(teamKills) * 100;
}

std::string PerformanceStatsCalculator::kdaText(std::int64_t kills, std::int64_t deaths, std::int64_t assists)
{
    // Avoids dividing by zero, and applies even to a player with no kills or assists. With 2
    // deaths, 4 kills and 3 assists the ratio is 7 / 2 = 3.5.
    if (deaths == 0)
        return "Perfect";
    return numfmt::oneDecimal(static_cast<double>(kills + assists) / static_cast<double>(deaths));
}

std::string PerformanceStatsCalculator::kdaText(const ParticipantDto& participant)
{
    return kdaText(participant.kills, participant.deaths, participant.assists);
}

std::string PerformanceStatsCalculator::killParticipationText(std::int64_t kills, std::int64_t assists,
                                                              std::int64_t teamKills)
{
    if (teamKills < 1)
        return "0%";
    // Multiplying first keeps an exact half (1 of 8 is 12.5) exact, so it rounds up.
    const double percent = static_cast<double>(kills + assists) * 100 / static_cast<double>(teamKills);
    return std::to_string(std::llround(percent)) + "%";
}

std::string PerformanceStatsCalculator::signedDifferenceText(double a, double b)
{
    // A not-a-number difference, as from two infinite rates, fails the comparison below and so
    // gets no plus sign.
    const double difference = a - b;
    // Adding 0 turns a negative zero into a positive one, so it never shows as "+-0.0".
    return difference >= 0 ? "+" + numfmt::oneDecimal(difference + 0.0) : numfmt::oneDecimal(difference);
}

std::int64_t PerformanceStatsCalculator::teamKills(std::int64_t teamId,
                                                   const std::optional<std::vector<TeamDto>>& teams)
{
    if (!teams)
        return 0;
    const auto team =
        std::find_if(teams->begin(), teams->end(), [teamId](const TeamDto& t) { return t.teamId == teamId; });
    // Each optional level is tested before the next is read, so the order of these conditions
    // matters. A missing level counts as 0 kills.
    if (team == teams->end() || !team->objectives || !team->objectives->champion)
        return 0;
    return team->objectives->champion->kills.value_or(0);
}

std::optional<ParticipantDto> PerformanceStatsCalculator::laneOpponent(const ParticipantDto& player,
                                                                       const std::vector<ParticipantDto>& participants)
{
    // Without this check, two players whose position is empty would match each other as lane
    // opponents.
    if (player.teamPosition.empty())
        return std::nullopt;
    for (const ParticipantDto& other : participants) {
        // The team test also keeps the player from matching their own entry in the list. The first
        // match in list order wins.
        if (other.teamId != player.teamId && other.teamPosition == player.teamPosition)
            return other;
    }
    return std::nullopt;
}

// MARK: MatchComparisonDisplay

MatchComparisonDisplay MatchComparisonDisplay::build(const ParticipantDto& player,
                                                     const std::vector<ParticipantDto>& participants,
                                                     const std::optional<std::vector<TeamDto>>& teams,
                                                     const ItemGoldLookup& lookup, double durationMinutes)
{
    namespace calc = PerformanceStatsCalculator;
    const auto opponent = calc::laneOpponent(player, participants);

    const std::int64_t ownTeamId = player.teamId;
    // The enemy team comes from the first participant with another team id, not from the lane
    // opponent, so its item total is available even when no opponent was found.
    const auto enemy = std::find_if(participants.begin(), participants.end(),
                                    [ownTeamId](const ParticipantDto& p) { return p.teamId != ownTeamId; });
    // The fallback id 0 is used when nobody has another team id. It normally matches no team,
    // which leaves the enemy kills and item gold at 0.
    const std::int64_t enemyTeamId = enemy != participants.end() ? enemy->teamId : 0;
    const std::int64_t ownKills = calc::teamKills(ownTeamId, teams);
    const std::int64_t enemyKills = calc::teamKills(enemyTeamId, teams);

    MatchComparisonDisplay display;
    // The one text that holds a single signed number instead of a pair. Without an opponent it
    // shows a zero difference, not the player's own rate.
    display.csm = opponent ? calc::signedDifferenceText(calc::csPerMinute(player, durationMinutes),
                                                        calc::csPerMinute(*opponent, durationMinutes))
                           : calc::signedDifferenceText(0, 0);
    // A missing opponent appears as "0" here and in the level, but as "-" in participation and
    // KDA. A "-" in this text means the rate itself could not be written as a whole number.
    display.gpm = truncatedPerMinuteText(player.goldEarned, durationMinutes) + separator
        + (opponent ? truncatedPerMinuteText(opponent->goldEarned, durationMinutes) : "0");
    // Each side is measured against the kills of its own team, so the two percentages have
    // different divisors.
    display.kpPercent = calc::killParticipationText(player.kills, player.assists, ownKills) + separator
        + (opponent ? calc::killParticipationText(opponent->kills, opponent->assists, enemyKills) : "-");
    display.kda = calc::kdaText(player) + separator + (opponent ? calc::kdaText(*opponent) : "-");
    display.level = std::to_string(player.champLevel) + separator
        + std::to_string(opponent ? opponent->champLevel : 0);
    // Unlike the other texts, this one compares whole teams, not the two players.
    display.items = ItemGoldCalculator::goldText(ItemGoldCalculator::teamItemGold(ownTeamId, participants, lookup))
        + separator
        + ItemGoldCalculator::goldText(ItemGoldCalculator::teamItemGold(enemyTeamId, participants, lookup));
    return display;
}

std::map<std::string, std::string> MatchComparisonDisplay::valuesByLabel() const
{
    // The map sorts by label (CSM, GPM, Items, KDA, KP%, LVL), so iterating it does not follow the
    // order written here.
    return {{"CSM", csm}, {"GPM", gpm}, {"KP%", kpPercent}, {"KDA", kda}, {"LVL", level}, {"Items", items}};
}

// MARK: MatchDurationCalculator

double MatchDurationCalculator::durationSeconds(const MatchInfo& info)
{
    const auto duration = static_cast<double>(info.gameDuration);
    // Only the presence of the end timestamp selects the unit; its value is not read. 1800 with a
    // timestamp and 1800000 without one both mean 1800 seconds.
    return info.gameEndTimestamp ? duration : duration / 1000;
}

double MatchDurationCalculator::durationMinutes(const MatchInfo& info)
{
    // The floor keeps the per-minute rates finite for a match of zero length: 10 CS then give 10 /
    // (1/60) = 600 per minute.
    return std::max(durationSeconds(info) / 60, 1.0 / 60);
}

} // namespace vedaziv
