/*
 * Checks the figures worked out for a match: expected creep score, item gold, per-minute rates,
 * KDA, kill participation, lane opponent and match length. The calculators read participant and
 * team records directly, while PerformanceStats holds one player's totals with the minutes and
 * derives rates and texts from them. MatchComparisonDisplay joins these parts: it finds the lane
 * opponent and formats both sides of each label. Missing data and odd durations have fixed
 * results, such as 0, "-" or "inf", which the tests pin as well.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "VedaZiv/Analytics/PerformanceFigures.h"

using namespace vedaziv;
namespace calc = vedaziv::PerformanceStatsCalculator;

namespace {

// Takes the fields that lane matching, KDA and kill participation read; tests that need items,
// gold or minions set them afterwards.
ParticipantDto participant(std::int64_t teamId, std::string position, std::int64_t kills, std::int64_t deaths,
                           std::int64_t assists)
{
    ParticipantDto p;
    p.teamId = teamId;
    p.teamPosition = std::move(position);
    p.kills = kills;
    p.deaths = deaths;
    p.assists = assists;
    return p;
}

// Fills the nested optionals down to the champion kills, so a null argument leaves just the
// innermost value missing.
TeamDto team(std::int64_t teamId, std::optional<std::int64_t> championKills)
{
    TeamDto t;
    t.teamId = teamId;
    t.objectives = ObjectivesDto{};
    t.objectives->champion = ObjectiveDto{};
    t.objectives->champion->kills = championKills;
    return t;
}

} // namespace

TEST(CSBenchmarkCatalog, ScalesTheRoleBaseByTheGameMinute)
{
    // The minute picks a factor for the role's base, and the rows sit on both sides of the steps.
    // Mid has base 7.5: times 0.7 gives 5.25 before minute 5, times 0.9 gives 6.75 from there. The
    // full base holds from 10, 0.95 of it from 20 and 0.85 from 30, so adc drops from 7.6 to 6.8.
    // A negative minute falls into the first band.
    const struct {
        PlayerRole role;
        int minute;
        double expected;
    } cases[] = {
        {PlayerRole::mid, -3, 5.25},    {PlayerRole::mid, 4, 5.25},     {PlayerRole::mid, 5, 6.75},
        {PlayerRole::top, 9, 6.3},      {PlayerRole::top, 10, 7.0},     {PlayerRole::jungle, 19, 5.0},
        {PlayerRole::jungle, 20, 4.75}, {PlayerRole::support, 25, 1.425}, {PlayerRole::support, 29, 1.425},
        {PlayerRole::adc, 29, 7.6},     {PlayerRole::adc, 30, 6.8},     {PlayerRole::adc, 55, 6.8},
        {PlayerRole::unknown, 15, 6.0},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(CSBenchmarkCatalog::expectedCSPerMinute(c.role, c.minute), c.expected)
            << c.role.rawValue() << " " << c.minute;
        // The delta is actual minus expected, so a positive value means more creeps than the
        // benchmark.
        EXPECT_DOUBLE_EQ(CSBenchmarkCatalog::csPerMinuteDelta(c.role, c.minute, 8.0), 8.0 - c.expected);
    }
}

TEST(ItemGoldCalculator, SumsTheGoldOfFilledSlotsAndFormatsIt)
{
    const ItemGoldLookup lookup{{{3006, 1100}, {3031, 3400}, {3340, 0}, {1055, 450}}};
    ParticipantDto carry = participant(100, "BOTTOM", 0, 0, 0);
    carry.item0 = 3006, carry.item2 = 3031, carry.item3 = 9999, carry.item6 = 3340;
    ParticipantDto support = participant(100, "UTILITY", 0, 0, 0);
    support.item5 = 1055;
    ParticipantDto enemy = participant(200, "BOTTOM", 0, 0, 0);
    enemy.item6 = 3031;

    // Ids come in slot order with empty slots left out; 9999 stays in the list although the lookup
    // has no price for it.
    EXPECT_EQ(ItemGoldCalculator::itemIds(carry), (std::vector<std::int64_t>{3006, 3031, 9999, 3340}));
    // 1100 + 3400, plus 0 for item 3340 and nothing for the unpriced 9999.
    EXPECT_EQ(ItemGoldCalculator::itemGold(carry, lookup), 4500);
    const std::vector players{carry, support, enemy};
    // The support's 450 joins the carry's 4500. A team without players, like 300 below, sums to 0.
    EXPECT_EQ(ItemGoldCalculator::teamItemGold(100, players, lookup), 4950);
    EXPECT_EQ(ItemGoldCalculator::teamItemGold(200, players, lookup), 3400);
    EXPECT_EQ(ItemGoldCalculator::teamItemGold(300, players, lookup), 0);

    // From 1000 on the text is in thousands with one decimal, rounded after the division: 99960 is
    // 99.96 and becomes 100.0k. Smaller amounts, the negative one included, are printed as they
    // are.
    const struct {
        std::int64_t gold;
        const char* text;
    } texts[] = {{0, "0"}, {999, "999"}, {1000, "1.0k"}, {12345, "12.3k"}, {99960, "100.0k"}, {-5, "-5"}};
    for (const auto& t : texts)
        EXPECT_EQ(ItemGoldCalculator::goldText(t.gold), t.text) << t.gold;
}

TEST(PerformanceStats, RatesAndTexts)
{
    ParticipantDto p = participant(100, "MIDDLE", 5, 2, 3);
    // Lane and neutral minions together form the creep score: 200 + 25 = 225, which is 7.5 per
    // minute over 30 minutes.
    p.totalMinionsKilled = 200, p.neutralMinionsKilled = 25, p.goldEarned = 12345, p.champLevel = 16;
    p.totalDamageDealtToChampions = 30000, p.visionScore = 45;
    const PerformanceStats stats = calc::stats(p, 30);
    EXPECT_EQ(stats, (PerformanceStats{5, 2, 3, 225, 12345, 16, 30000, 45, 30}));
    EXPECT_DOUBLE_EQ(stats.csPerMinute(), 7.5);
    EXPECT_DOUBLE_EQ(stats.goldPerMinute(), 411.5);
    EXPECT_DOUBLE_EQ(stats.damagePerMinute(), 1000);
    EXPECT_DOUBLE_EQ(stats.visionPerMinute(), 1.5);
    EXPECT_EQ(stats.csPerMinuteText(), "7.5");
    // 12345 / 30 is 411.5; the text rounds it to a whole number while goldPerMinute() keeps the
    // fraction.
    EXPECT_EQ(stats.goldPerMinuteText(), "412");
    EXPECT_EQ(stats.kdaText(), "4.0");
    EXPECT_EQ(stats.killParticipationText(10), "80%");
    EXPECT_DOUBLE_EQ(calc::csPerMinute(p, 30), 7.5);
    EXPECT_DOUBLE_EQ(calc::goldPerMinute(p, 30), 411.5);
    EXPECT_DOUBLE_EQ(calc::damagePerMinute(p, 30), 1000);
    EXPECT_DOUBLE_EQ(calc::visionPerMinute(p, 30), 1.5);

    // A zero duration gives plain floating-point results, never a crash.
    const PerformanceStats instant = calc::stats(p, 0);
    EXPECT_TRUE(std::isinf(instant.goldPerMinute()));
    // An empty participant gives 0 / 0, which is not a number, unlike the infinity of 12345 / 0.
    EXPECT_TRUE(std::isnan(calc::csPerMinute(ParticipantDto{}, 0)));
    EXPECT_EQ(instant.goldPerMinuteText(), "inf");
}

TEST(PerformanceStatsCalculator, KdaParticipationAndDifferenceTexts)
{
    // With no deaths the text is "Perfect", even for 0/0/0, so nothing is divided by zero.
    // Otherwise it is (kills + assists) / deaths: (10 + 12) / 4 = 5.5.
    const struct {
        std::int64_t kills, deaths, assists;
        const char* text;
    } kdas[] = {{5, 0, 3, "Perfect"}, {0, 0, 0, "Perfect"}, {5, 2, 3, "4.0"}, {1, 3, 0, "0.3"}, {10, 4, 12, "5.5"}};
    for (const auto& k : kdas)
        EXPECT_EQ(calc::kdaText(k.kills, k.deaths, k.assists), k.text)
            << k.kills << "/" << k.deaths << "/" << k.assists;
    EXPECT_EQ(calc::kdaText(participant(100, "", 5, 2, 3)), "4.0");

    // The fraction field is on a scale of 0 to 100. Halves round up in the text, so 12.5 gives 13%
    // and 1.5 gives 2%. A team kill count of zero or less gives 0 instead of a division.
    const struct {
        std::int64_t kills, assists, teamKills;
        const char* text;
        double fraction;
    } participations[] = {
        {3, 4, 10, "70%", 70},   {3, 4, 0, "0%", 0},     {3, 4, -2, "0%", 0}, {1, 0, 8, "13%", 12.5},
        {0, 1, 8, "13%", 12.5},  {1, 2, 7, "43%", 300.0 / 7}, {0, 0, 5, "0%", 0}, {3, 0, 200, "2%", 1.5},
    };
    for (const auto& c : participations) {
        EXPECT_EQ(calc::killParticipationText(c.kills, c.assists, c.teamKills), c.text)
            << c.kills << "+" << c.assists << " of " << c.teamKills;
        EXPECT_NEAR(calc::killParticipation(participant(100, "", c.kills, 0, c.assists), c.teamKills), c.fraction,
                    1e-9);
    }

    // The sign comes from the difference before rounding: 1.04 - 1.08 is -0.04 and prints as -0.0.
    // Equal values take a plus, and so does the negative zero that the last row produces.
    const struct {
        double a, b;
        const char* text;
    } differences[] = {{1.04, 1.08, "-0.0"}, {3, 3, "+0.0"}, {7.5, 6, "+1.5"}, {6, 7.5, "-1.5"}, {-0.0, 0.0, "+0.0"}};
    for (const auto& d : differences)
        EXPECT_EQ(calc::signedDifferenceText(d.a, d.b), d.text) << d.a << " " << d.b;
}

TEST(PerformanceStatsCalculator, TeamKillsAndLaneOpponent)
{
    // A team without objectives, one without a kill count, an unknown id and a missing list each
    // give 0 kills. Team 100 is listed twice and the first entry wins: 21, not 5.
    TeamDto bare;
    bare.teamId = 300;
    const std::optional<std::vector<TeamDto>> teams{{team(100, 21), team(200, std::nullopt), bare, team(100, 5)}};
    EXPECT_EQ(calc::teamKills(100, teams), 21);
    EXPECT_EQ(calc::teamKills(200, teams), 0);
    EXPECT_EQ(calc::teamKills(300, teams), 0);
    EXPECT_EQ(calc::teamKills(400, teams), 0);
    EXPECT_EQ(calc::teamKills(100, std::nullopt), 0);

    // Each player has a different kill count, which serves to tell who was found. Two enemies
    // share MIDDLE, and the first in list order, the one with 4, is taken.
    const std::vector players{participant(100, "MIDDLE", 1, 0, 0), participant(100, "TOP", 2, 0, 0),
                              participant(200, "TOP", 3, 0, 0), participant(200, "MIDDLE", 4, 0, 0),
                              participant(200, "MIDDLE", 5, 0, 0), participant(200, "", 6, 0, 0)};
    EXPECT_EQ(calc::laneOpponent(players[0], players)->kills, 4);
    EXPECT_EQ(calc::laneOpponent(players[1], players)->kills, 3);
    EXPECT_EQ(calc::laneOpponent(players[2], players)->kills, 2);
    // Positions are compared with their case, and an empty position finds nobody, not even an
    // enemy whose position is empty too.
    EXPECT_FALSE(calc::laneOpponent(participant(100, "middle", 0, 0, 0), players));
    EXPECT_FALSE(calc::laneOpponent(players[5], players));
    EXPECT_FALSE(calc::laneOpponent(participant(100, "", 0, 0, 0), {participant(200, "", 0, 0, 0)}));
}

TEST(MatchComparisonDisplay, ComparesThePlayerWithTheLaneOpponent)
{
    const ItemGoldLookup lookup{{{3006, 1100}, {3031, 3400}}};
    ParticipantDto me = participant(100, "MIDDLE", 3, 2, 4);
    me.totalMinionsKilled = 200, me.neutralMinionsKilled = 10, me.goldEarned = 12000, me.champLevel = 16;
    me.item0 = 3006, me.item1 = 3031;
    ParticipantDto ally = participant(100, "TOP", 7, 1, 1);
    ally.item0 = 3031;
    ParticipantDto them = participant(200, "MIDDLE", 2, 0, 6);
    them.totalMinionsKilled = 180, them.goldEarned = 10001, them.champLevel = 15;
    them.item0 = 3006;
    const std::vector players{me, ally, them};
    const std::optional<std::vector<TeamDto>> teams{{team(100, 10), team(200, 16)}};

    // Creep score is 210 / 30 = 7.0 against 180 / 30 = 6.0, and gold 12000 / 30 = 400 against
    // 10001 / 30, about 333. Participation is (3 + 4) / 10 and (2 + 6) / 16. Items are totals of
    // the whole team: 1100 + 3400 plus the ally's 3400 make 7900.
    const auto display = MatchComparisonDisplay::build(me, players, teams, lookup, 30);
    EXPECT_EQ(display, (MatchComparisonDisplay{"+1.0", "400 / 333", "70% / 50%", "3.5 / Perfect", "16 / 15",
                                               "7.9k / 1.1k"}));
    EXPECT_EQ(display.valuesByLabel(), (std::map<std::string, std::string>{{"CSM", "+1.0"},
                                                                           {"GPM", "400 / 333"},
                                                                           {"KP%", "70% / 50%"},
                                                                           {"KDA", "3.5 / Perfect"},
                                                                           {"LVL", "16 / 15"},
                                                                           {"Items", "7.9k / 1.1k"}}));

    // Without a lane opponent: the opponent's side is "-" or 0, the CS difference +0.0.
    ParticipantDto roamer = me;
    // Without a position there is no lane match, yet both item totals remain, since they go by
    // team and not by lane opponent.
    roamer.teamPosition.clear();
    EXPECT_EQ(MatchComparisonDisplay::build(roamer, players, teams, lookup, 30),
              (MatchComparisonDisplay{"+0.0", "400 / 0", "70% / -", "3.5 / -", "16 / 0", "7.9k / 1.1k"}));

    // A match of only one team: the enemy team id is 0, with no kills and no items.
    EXPECT_EQ(MatchComparisonDisplay::build(me, {me, ally}, teams, lookup, 30).items, "7.9k / 0");
}

TEST(MatchComparisonDisplay, GoldPerMinuteWithoutAWholeNumberForm)
{
    ParticipantDto me = participant(100, "MIDDLE", 0, 0, 0);
    me.goldEarned = 500;
    ParticipantDto them = participant(200, "MIDDLE", 0, 0, 0);
    const std::vector players{me, them};
    const ItemGoldLookup lookup;
    // A rate that is not finite, or is too large for a whole number, prints as "-": 500 / 0 is
    // infinite, 0 / 0 is not a number and 500 / 1e-300 is 5e302. An infinite duration makes both
    // rates 0. Each side is judged by itself, as "- / 0" shows.
    const struct {
        double minutes;
        const char* gpm;
    } cases[] = {
        {0, "- / -"},
        {std::numeric_limits<double>::quiet_NaN(), "- / -"},
        {std::numeric_limits<double>::infinity(), "0 / 0"},
        {1e-300, "- / 0"},
        {-2, "-250 / 0"},
        {1.5, "333 / 0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MatchComparisonDisplay::build(me, players, std::nullopt, lookup, c.minutes).gpm, c.gpm) << c.minutes;
}

TEST(MatchDurationCalculator, ReadsSecondsOrMillisecondsAndNeverGivesLessThanASecond)
{
    // With an end timestamp gameDuration counts seconds; without one it counts milliseconds, so
    // 90500 becomes 90.5 seconds. The floor of one second, 1/60 of a minute, applies to the
    // minutes alone, so a rate divided by them meets no zero; durationSeconds returns even -60
    // unchanged.
    const struct {
        std::int64_t gameDuration;
        std::optional<std::int64_t> endTimestamp;
        double seconds;
        double minutes;
    } cases[] = {
        {1800, 1700000000000, 1800, 30},
        {1800000, std::nullopt, 1800, 30},
        {0, std::nullopt, 0, 1.0 / 60},
        {0, 1700000000000, 0, 1.0 / 60},
        {1, 1700000000000, 1, 1.0 / 60},
        {-60, 1700000000000, -60, 1.0 / 60},
        {90500, std::nullopt, 90.5, 90.5 / 60},
    };
    for (const auto& c : cases) {
        MatchInfo info;
        info.gameDuration = c.gameDuration;
        info.gameEndTimestamp = c.endTimestamp;
        EXPECT_DOUBLE_EQ(MatchDurationCalculator::durationSeconds(info), c.seconds) << c.gameDuration;
        EXPECT_DOUBLE_EQ(MatchDurationCalculator::durationMinutes(info), c.minutes) << c.gameDuration;
    }
}
