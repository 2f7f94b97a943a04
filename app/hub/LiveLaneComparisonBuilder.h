#pragma once

// The lane comparison of a live game: which enemy plays the local player's lane, and the
// texts that set the two side by side ("mine / theirs"), plus the gold of both teams.
// Pure functions over one Live Client poll.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QString>

#include "VedaZiv/LiveClient/LiveClientModels.h"

namespace lumarok::LiveLaneComparisonBuilder {

// The eight comparison texts. The first seven are all set when a lane opponent was found
// and all empty otherwise; the team gold text is always set.
struct Metrics {
    std::optional<std::string> opponentChampionName;
    std::optional<std::string> csPerMinuteComparison;
    std::optional<std::string> goldPerMinuteComparison;
    std::optional<std::string> kdaComparison;
    std::optional<std::string> levelComparison;
    std::optional<std::string> kpComparison;
    std::optional<std::string> totalGoldComparison;
    std::string teamGoldComparison;

    friend bool operator==(const Metrics&, const Metrics&) = default;
};

// The estimated gold a player earned so far from its scores, its items and the gold it
// holds. The hub passes its own estimate, bound to the item price catalog and the game
// minutes of the poll.
using GoldEstimator = std::function<std::int64_t(const std::optional<vedaziv::LiveClientScores>& scores,
                                                 const std::optional<std::vector<vedaziv::LiveClientItem>>& items,
                                                 double currentGold)>;

// One poll's data as the comparison reads it.
struct LaneComparisonInput {
    std::optional<vedaziv::LiveClientPlayer> localPlayer;
    std::optional<vedaziv::LiveClientScores> localScores; // the local player's preferred scores
    std::optional<std::vector<vedaziv::LiveClientItem>> localItems;
    std::vector<vedaziv::LiveClientPlayer> players;
    std::int64_t myTeamGold = 0;    // 0 when unknown
    std::int64_t enemyTeamGold = 0; // 0 when unknown
    double currentGold = 0;
    double minutes = 0; // taken as at least one second's worth
    // The resolved locale whose language writes the percentages.
    QString locale;
};

// Builds the comparison of one poll. `estimateGold` is asked for the local player (with
// the current gold) and for the opponent (with none).
Metrics makeLaneComparison(const LaneComparisonInput& input, const GoldEstimator& estimateGold);

// The enemy in the local player's lane: by position first, else by the local player's
// place among its team. None when the local player has no team.
std::optional<vedaziv::LiveClientPlayer> findLaneOpponent(const vedaziv::LiveClientPlayer& local,
                                                          const std::vector<vedaziv::LiveClientPlayer>& players);

// TOP, JUNGLE, MIDDLE, BOTTOM, UTILITY for their known spellings (any letter case), any
// other text upper-cased; none for a missing or empty position.
std::optional<std::string> normalizedPosition(const std::optional<std::string>& position);

// The kills of every player of that team (exact team text); 0 without a team.
std::int64_t teamKills(const std::vector<vedaziv::LiveClientPlayer>& players, const std::optional<std::string>& team);

// creepScore, else lane minions plus neutral monsters; missing counts as 0.
std::int64_t creepScore(const std::optional<vedaziv::LiveClientScores>& scores);

// "kills/deaths/assists", for example "3/1/7"; missing counts as 0.
std::string compactKDA(const std::optional<vedaziv::LiveClientScores>& scores);

// (kills + assists) / team kills as a whole percentage (halves to even), written as the
// locale's language writes percentages (AppStringCatalog::percentText): "0%" or "0 %"
// without team kills.
std::string killParticipationText(const std::optional<vedaziv::LiveClientScores>& scores, std::int64_t teamKills,
                                  const QString& locale);

// Below 1000 the plain amount, else thousands with one decimal: "999", "1.0k", "12.3k".
std::string goldNotation(std::int64_t gold);

} // namespace lumarok::LiveLaneComparisonBuilder
