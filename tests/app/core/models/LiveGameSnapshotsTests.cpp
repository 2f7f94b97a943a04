/*
 * Checks the small texts and figures derived from live game data: the respawn countdown of allies,
 * win rate and rank line of scouted players, and the KDA text. Each case fills a plain snapshot
 * and reads the result from its methods, with missing optional input leading to a missing result.
 * The last part covers equality of snapshots, including their nested lists.
 */
#include <gtest/gtest.h>

#include "app/core/models/LiveGameSnapshots.h"

using namespace lumarok;

// Seconds are rounded to the nearest whole, halves up, before being split: 59.5 becomes 60 and
// shows "1:00". Whether there is a text is decided on the unrounded value, so 0.4 still gives
// "0:00" while exactly 0 gives none.
TEST(LiveGameSnapshots, RespawnCountdownOfDeadAllies)
{
    const struct {
        bool isDead;
        double seconds;
        std::optional<QString> expected;
    } cases[] = {
        {true, 65.4, "1:05"}, {true, 59.5, "1:00"}, {true, 0.4, "0:00"}, {true, 0.5, "0:01"},
        {true, 600, "10:00"}, {true, 0, std::nullopt}, {true, -3, std::nullopt}, {false, 30, std::nullopt},
    };
    for (const auto& c : cases) {
        AllySnapshot ally;
        ally.isDead = c.isDead;
        ally.respawnSeconds = c.seconds;
        EXPECT_EQ(ally.respawnCountdownText(), c.expected) << c.seconds;
    }
}

TEST(LiveGameSnapshots, WinRateAndRankSummaryOfScoutedPlayers)
{
    // The rate needs both counts and at least one game: 1 win in 8 games is 12.5, rounded to 13,
    // and 0 of 4 is a real 0. It does not depend on the tier, whereas the summary vanishes without
    // one.
    const struct {
        std::optional<QString> tier;
        std::optional<QString> division;
        std::optional<int> wins;
        std::optional<int> losses;
        std::optional<int> rate;
        // German; English has no space before the "%".
        std::optional<QString> summary;
    } cases[] = {
        {"PLATINUM", "II", 12, 8, 60, "Platinum II · 60\u00a0%"},
        {"MASTER", std::nullopt, std::nullopt, std::nullopt, std::nullopt, "Master"},
        {"gold", "", 1, 7, 13, "Gold · 13\u00a0%"},
        {"GOLD", "IV", 0, 0, std::nullopt, "Gold IV"},
        {"GOLD", "IV", 5, std::nullopt, std::nullopt, "Gold IV"},
        {"GRAND MASTER", "I", 3, 1, 75, "Grand Master I · 75\u00a0%"},
        {"", "II", 5, 5, 50, std::nullopt},
        {std::nullopt, "II", 0, 4, 0, std::nullopt},
    };
    for (const auto& c : cases) {
        ScoutedPlayer player;
        player.tier = c.tier;
        player.division = c.division;
        player.wins = c.wins;
        player.losses = c.losses;
        EXPECT_EQ(player.winRatePercent(), c.rate) << c.tier.value_or("-").toStdString();
        EXPECT_EQ(player.rankSummaryText("de_DE"), c.summary) << c.tier.value_or("-").toStdString();
        // The English text is derived from the German one by dropping the no-break space; rows
        // without a rate contain none and stay unchanged.
        std::optional<QString> english = c.summary;
        if (english)
            english->remove(QChar(0x00a0));
        EXPECT_EQ(player.rankSummaryText("en"), english) << c.tier.value_or("-").toStdString();
    }
}

TEST(LiveGameSnapshots, EmptyStatisticsAndKdaText)
{
    InGameStatsSnapshot built;
    built.creepScore = built.kills = built.deaths = built.assists = 0;
    built.gameTimeSeconds = 0;
    built.isActive = false;
    EXPECT_EQ(InGameStatsSnapshot::empty(), built);
    EXPECT_EQ(InGameStatsSnapshot::empty().kdaText(), "0 / 0 / 0");

    // A difference of 0.0 is a value of its own and not the same as the one empty() holds.
    built.csBenchmarkDifference = 0.0;
    EXPECT_NE(InGameStatsSnapshot::empty(), built);

    InGameStatsSnapshot stats;
    stats.kills = 3;
    stats.deaths = 1;
    stats.assists = 7;
    EXPECT_EQ(stats.kdaText(), "3 / 1 / 7");
    stats.goldDiffSamples = {{1, 0.5}, {2, 1.5}};
    InGameStatsSnapshot reordered = stats;
    // Same samples, other order: the sequence counts in equality.
    reordered.goldDiffSamples = {{2, 1.5}, {1, 0.5}};
    EXPECT_NE(stats, reordered);

    TrackedEnemy enemy{"1", "Foe", "Ahri", 103, vedaziv::PlayerRole::mid, 6, {{4, "Flash", 300}}, 80};
    TrackedEnemy other = enemy;
    EXPECT_EQ(enemy, other);
    // Equality reaches into the spell list, so a changed cooldown alone makes two enemies differ.
    other.summonerSpells[0].cooldown = 240;
    EXPECT_NE(enemy, other);
}
