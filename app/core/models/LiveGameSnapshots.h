#pragma once

// What the game data hub publishes about a running game and the overlay widgets read:
// the local player's live statistics, allies, tracked enemies with their summoner
// spells, and the players seen on the loading screen. Plain values.

#include <optional>
#include <vector>

#include <QString>

#include "VedaZiv/Analytics/PlayerRole.h"
#include "app/core/LimitTable.h"
#include "app/core/models/MatchSummary.h"
#include "app/core/models/ProfileModels.h"

namespace lumarok {

struct InGameStatsSnapshot {
    int creepScore = 0;
    int kills = 0;
    int deaths = 0;
    int assists = 0;
    int currentGold = 0;
    int totalGoldEarned = 0;
    double csPerMinute = 0;
    double goldPerMinute = 0;
    int myTeamGold = 0;
    int enemyTeamGold = 0;
    // Oldest first, one point per game minute.
    std::vector<MetricTimelinePoint> csPerMinuteSamples;
    std::vector<MetricTimelinePoint> goldPerMinuteSamples;
    // Team gold lead in thousands (1.5 is 1500 gold ahead).
    std::vector<MetricTimelinePoint> goldDiffSamples;
    std::optional<QString> championName;
    std::optional<QString> opponentChampionName;
    // Finished display texts of the lane comparison, shown as they are.
    std::optional<QString> csPerMinuteComparisonDisplay;
    std::optional<QString> goldPerMinuteComparisonDisplay;
    std::optional<QString> kdaComparisonDisplay;
    std::optional<QString> levelComparisonDisplay;
    std::optional<QString> kpComparisonDisplay;
    std::optional<QString> totalGoldComparisonDisplay;
    std::optional<QString> teamGoldComparisonDisplay;
    // CS per minute minus the expected value for the role; absent while the role is unknown.
    std::optional<double> csBenchmarkDifference;
    double gameTimeSeconds = 0;
    bool isActive = false;

    bool operator==(const InGameStatsSnapshot&) const = default;

    // Nothing known: zeros, no samples, no texts, not active.
    static const InGameStatsSnapshot& empty();

    // "3 / 1 / 7".
    QString kdaText() const;
};

struct AllySnapshot {
    QString id;
    QString summonerName;
    std::optional<QString> championName;
    vedaziv::PlayerRole role;
    int level = 0;
    bool isDead = false;
    double respawnSeconds = 0;
    bool isLocalPlayer = false;

    bool operator==(const AllySnapshot&) const = default;

    // "m:ss" of the rounded respawn time while dead and waiting; otherwise none.
    std::optional<QString> respawnCountdownText() const;
};

struct TrackedSpellInfo {
    int spellId = 0;
    QString displayName;
    double cooldown = 0;

    bool operator==(const TrackedSpellInfo&) const = default;
};

struct TrackedEnemy {
    QString id;
    QString summonerName;
    std::optional<QString> championName;
    std::optional<int> championId;
    vedaziv::PlayerRole role;
    int level = 0;
    std::vector<TrackedSpellInfo> summonerSpells;
    std::optional<double> ultimateCooldown;

    bool operator==(const TrackedEnemy&) const = default;
};

struct ScoutedPlayer {
    // The bounds of the player's name and rank from the League client: the name cut as the
    // player is scouted (RiotGameDataCoordinator::makeScoutedPlayers), the tier and
    // division as the rank comes in (applyScoutRank); never refused.
    enum class Text { displayName, tier, division };
    static constexpr LimitRow<Text> limits[] = {
        {Text::displayName, nullptr, playerNameLimit},
        {Text::tier, nullptr, rankTierLimit},
        {Text::division, nullptr, rankDivisionLimit},
    };

    QString id;
    QString displayName;
    std::optional<int> championId;
    bool isAlly = false;
    std::optional<QString> tier;
    std::optional<QString> division;
    std::optional<int> leaguePoints;
    std::optional<int> wins;
    std::optional<int> losses;

    bool operator==(const ScoutedPlayer&) const = default;

    // Wins in percent of the games, rounded; none without both counts or games.
    std::optional<int> winRatePercent() const;
    // "Platinum II · 60 %" (German: a no-break space before the "%") or "Platinum II · 60%"
    // (English), the rate as the locale's language writes percentages; none without a tier.
    std::optional<QString> rankSummaryText(const QString& locale) const;
};

} // namespace lumarok
