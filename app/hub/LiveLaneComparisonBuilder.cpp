/*
 * Finds the enemy who shares the local player's lane and formats both players' figures as paired
 * texts, local side first. makeLaneComparison drives the rest: it writes the team gold, asks
 * findLaneOpponent for an enemy, then passes both sides through the same counting and formatting
 * helpers so the halves stay comparable. Gold per player comes from the caller's estimator, and no
 * state is kept between calls.
 */
#include "app/hub/LiveLaneComparisonBuilder.h"

#include <algorithm>
#include <cmath>

#include "VedaZiv/Analytics/PerformanceFigures.h"
#include "VedaZiv/Support/NumberFormat.h"
#include "VedaZiv/Support/Text.h"
#include "app/core/AppStringCatalog.h"

namespace lumarok::LiveLaneComparisonBuilder {

using vedaziv::LiveClientPlayer;
using vedaziv::LiveClientScores;

namespace {

const std::string separator = " / ";

std::optional<std::string> teamOf(const LiveClientPlayer& player)
{
    if (!player.team)
        return std::nullopt;
    return player.team->rawValue;
}

// Both values present, the candidate's not empty, and equal.
bool sameName(const std::optional<std::string>& candidate, const std::optional<std::string>& local)
{
    return candidate && local && !candidate->empty() && *candidate == *local;
}

bool isSamePlayer(const LiveClientPlayer& ally, const LiveClientPlayer& local)
{
    // One shared name is enough, since any of the three may be absent. findLaneOpponent passes
    // only entries of the local player's own team, so an enemy on the same champion is not
    // mistaken for the player.
    return sameName(ally.championName, local.championName) || sameName(ally.riotIdGameName, local.riotIdGameName)
        || sameName(ally.summonerName, local.summonerName);
}

std::int64_t valueOr0(const std::optional<std::int64_t>& value)
{
    return value.value_or(0);
}

} // namespace

std::optional<std::string> normalizedPosition(const std::optional<std::string>& position)
{
    if (!position || position->empty())
        return std::nullopt;
    const std::string p = vedaziv::text::uppercased(*position);
    if (p == "TOP")
        return "TOP";
    if (p == "JUNGLE" || p == "JGL")
        return "JUNGLE";
    if (p == "MIDDLE" || p == "MID")
        return "MIDDLE";
    if (p == "BOTTOM" || p == "ADC" || p == "BOT")
        return "BOTTOM";
    if (p == "UTILITY" || p == "SUPPORT" || p == "SUP")
        return "UTILITY";
    // Unlisted text survives instead of becoming none, so two players carrying the same unknown
    // word still match by position.
    return p;
}

std::optional<LiveClientPlayer> findLaneOpponent(const LiveClientPlayer& local,
                                                 const std::vector<LiveClientPlayer>& players)
{
    const auto localTeam = teamOf(local);
    if (!localTeam)
        return std::nullopt;

    // Both sides are normalised, so a local "MID" meets an enemy "middle". The first such enemy in
    // list order wins; without one, the search falls through to the pairing by place below.
    if (const auto position = normalizedPosition(local.position)) {
        for (const auto& player : players) {
            const auto team = teamOf(player);
            if (team && *team != *localTeam && normalizedPosition(player.position) == position)
                return player;
        }
    }

    std::vector<const LiveClientPlayer*> enemies;
    std::vector<const LiveClientPlayer*> allies;
    for (const auto& player : players) {
        const auto team = teamOf(player);
        // Entries without a team join neither list, so they do not shift the places counted below.
        if (!team)
            continue;
        (*team == *localTeam ? allies : enemies).push_back(&player);
    }
    const auto self = std::find_if(allies.begin(), allies.end(),
                                   [&](const LiveClientPlayer* ally) { return isSamePlayer(*ally, local); });
    if (self == allies.end())
        return std::nullopt;
    // The local player's place in its team picks the enemy at the same place: the third ally,
    // index 2, faces the third enemy. With only two enemies, index 2 is out of range and there is
    // no opponent.
    const auto index = static_cast<std::size_t>(self - allies.begin());
    if (index >= enemies.size())
        return std::nullopt;
    return *enemies[index];
}

std::int64_t teamKills(const std::vector<LiveClientPlayer>& players, const std::optional<std::string>& team)
{
    if (!team)
        return 0;
    std::int64_t total = 0;
    for (const auto& player : players) {
        if (teamOf(player) == team && player.scores)
            total += valueOr0(player.scores->kills);
    }
    return total;
}

std::int64_t creepScore(const std::optional<LiveClientScores>& scores)
{
    if (!scores)
        return 0;
    if (scores->creepScore)
        return *scores->creepScore;
    return valueOr0(scores->minionsKilled) + valueOr0(scores->neutralMinionsKilled);
}

std::string compactKDA(const std::optional<LiveClientScores>& scores)
{
    if (!scores)
        return "0/0/0";
    return std::to_string(valueOr0(scores->kills)) + "/" + std::to_string(valueOr0(scores->deaths)) + "/"
        + std::to_string(valueOr0(scores->assists));
}

std::string killParticipationText(const std::optional<LiveClientScores>& scores, std::int64_t teamKills,
                                  const QString& locale)
{
    long long percent = 0;
    // Avoids a division by zero. With 8 team kills, 3 kills and 2 assists give 62.5, which llrint
    // rounds to 62 in the default rounding mode, while 3 involvements give 37.5 and so 38.
    if (teamKills >= 1) {
        const std::int64_t involved = scores ? valueOr0(scores->kills) + valueOr0(scores->assists) : 0;
        percent = std::llrint(static_cast<double>(involved) / static_cast<double>(teamKills) * 100);
    }
    return AppStringCatalog::percentText(percent, locale).toStdString();
}

std::string goldNotation(std::int64_t gold)
{
    return vedaziv::ItemGoldCalculator::goldText(gold);
}

Metrics makeLaneComparison(const LaneComparisonInput& input, const GoldEstimator& estimateGold)
{
    // Keeps the per-minute divisions finite at the start of a game: minutes 0 becomes 1/60, so 2
    // creeps read as 120.0 per minute.
    const double m = std::max(input.minutes, 1.0 / 60.0);

    Metrics metrics;
    // Set before the early returns because it needs neither a local player nor an opponent.
    metrics.teamGoldComparison = goldNotation(input.myTeamGold) + separator + goldNotation(input.enemyTeamGold);
    if (!input.localPlayer)
        return metrics;
    const auto opponent = findLaneOpponent(*input.localPlayer, input.players);
    if (!opponent)
        return metrics;

    const auto localCS = static_cast<double>(creepScore(input.localScores));
    // The estimator runs only once an opponent exists, first for the local side and then for the
    // enemy; an empty std::function would throw here.
    const auto localGold = estimateGold(input.localScores, input.localItems, input.currentGold);
    const auto opponentCS = static_cast<double>(creepScore(opponent->scores));
    const auto opponentGold = estimateGold(opponent->scores, opponent->items, 0);

    using vedaziv::numfmt::noDecimals;
    using vedaziv::numfmt::oneDecimal;
    metrics.opponentChampionName = opponent->championName;
    metrics.csPerMinuteComparison = oneDecimal(localCS / m) + separator + oneDecimal(opponentCS / m);
    metrics.goldPerMinuteComparison = noDecimals(static_cast<double>(localGold) / m) + separator
        + noDecimals(static_cast<double>(opponentGold) / m);
    metrics.kdaComparison = compactKDA(input.localScores) + separator + compactKDA(opponent->scores);
    metrics.levelComparison = std::to_string(valueOr0(input.localPlayer->level)) + separator
        + std::to_string(valueOr0(opponent->level));
    const std::int64_t localTeamKills = teamKills(input.players, teamOf(*input.localPlayer));
    const std::int64_t opponentTeamKills = teamKills(input.players, teamOf(*opponent));
    metrics.kpComparison = killParticipationText(input.localScores, localTeamKills, input.locale) + separator
        + killParticipationText(opponent->scores, opponentTeamKills, input.locale);
    metrics.totalGoldComparison = goldNotation(localGold) + separator + goldNotation(opponentGold);
    return metrics;
}

} // namespace lumarok::LiveLaneComparisonBuilder
