/*
 * Checks how the local player is compared with the lane opponent in a live game, from single steps
 * up to the finished texts. The first tests cover position names, the search for the opponent,
 * score texts, team kills and gold notation one by one. The LaneComparison fixture then supplies
 * one complete game, which its tests alter in a few fields before passing it to
 * makeLaneComparison. The gold estimate is handed in as a function, so fakeGold can replace it
 * with sums that are easy to check by hand.
 */
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/hub/LiveLaneComparisonBuilder.h"

using namespace lumarok;
using namespace lumarok::LiveLaneComparisonBuilder;
using vedaziv::LiveClientItem;
using vedaziv::LiveClientPlayer;
using vedaziv::LiveClientScores;

namespace {

using OptText = std::optional<std::string>;

// The team stays unset unless one is given, because a missing team and an empty team text behave
// differently in findLaneOpponent. Leaving out the position forces the search to go by place in
// the team.
LiveClientPlayer player(OptText champion, OptText team, OptText position = std::nullopt)
{
    LiveClientPlayer p;
    p.championName = std::move(champion);
    if (team)
        p.team = vedaziv::LiveClientTeamValue{*team};
    p.position = std::move(position);
    return p;
}

LiveClientScores scores(std::int64_t kills, std::int64_t deaths, std::int64_t assists, std::int64_t cs)
{
    LiveClientScores s;
    s.kills = kills;
    s.deaths = deaths;
    s.assists = assists;
    s.creepScore = cs;
    return s;
}

// Folds "no opponent" into nullopt, so a table row can state either outcome as one value. Expected
// opponents therefore need a champion name.
OptText championOf(const std::optional<LiveClientPlayer>& p)
{
    return p ? p->championName : std::nullopt;
}

// Stands in for the hub's estimate: each kill is worth 1000, plus the items' listed
// prices and the gold held, so the tests see which inputs reached it.
std::int64_t fakeGold(const std::optional<LiveClientScores>& s, const std::optional<std::vector<LiveClientItem>>& items,
                      double currentGold)
{
    // The cast cuts off the fraction: 250.9 gold held counts as 250.
    std::int64_t total = static_cast<std::int64_t>(currentGold);
    if (s)
        total += s->kills.value_or(0) * 1000;
    for (const auto& item : items.value_or(std::vector<LiveClientItem>{}))
        total += item.price.value_or(0);
    return total;
}

} // namespace

TEST(LiveLaneComparisonBuilder, NormalizedPosition)
{
    // Aliases in any letter case end at one of five position names, and an empty text counts as
    // missing. Other text is kept in upper case instead of being dropped, which lets two players
    // with the same unlisted position still be paired. The "ätna" row needs upper-casing that goes
    // beyond ASCII.
    const std::pair<OptText, OptText> cases[] = {
        {std::nullopt, std::nullopt}, {"", std::nullopt},         {"top", "TOP"},
        {"JUNGLE", "JUNGLE"},         {"jgl", "JUNGLE"},          {"Mid", "MIDDLE"},
        {"MIDDLE", "MIDDLE"},         {"adc", "BOTTOM"},          {"bot", "BOTTOM"},
        {"Bottom", "BOTTOM"},         {"support", "UTILITY"},     {"SUP", "UTILITY"},
        {"utility", "UTILITY"},       {"fill", "FILL"},           {"ätna", "ÄTNA"},
    };
    for (const auto& [position, expected] : cases)
        EXPECT_EQ(normalizedPosition(position), expected) << position.value_or("<none>");
}

TEST(LiveLaneComparisonBuilder, FindLaneOpponentByPositionThenByPlaceInTeam)
{
    struct Case {
        const char* name;
        LiveClientPlayer local;
        std::vector<LiveClientPlayer> players;
        OptText expected;
    };
    // The local player has only a champion name here, so it can be recognised in the list by
    // nothing else.
    const auto self = [](OptText team, OptText position) { return player("Ahri", team, position); };
    // Without a match by position, the local player's place within its own team picks the enemy at
    // the same place. In the JUNGLE row the ORDER players are Lux, Ahri and the CHAOS players
    // Garen, Zed: Ahri is second, so Zed is the answer. Players without a team are skipped in that
    // count, and a place beyond the known enemies, such as fifth against three, gives no opponent.
    const Case cases[] = {
        {"position in any letter case, other enemies listed first", self("ORDER", "mid"),
         {player("Garen", "CHAOS", "TOP"), player("Ahri", "ORDER", "MIDDLE"), player("Zed", "CHAOS", "MIDDLE")},
         "Zed"},
        {"an ally on the same position is no opponent", self("ORDER", "MIDDLE"),
         {player("Lux", "ORDER", "MIDDLE"), player("Zed", "CHAOS", "MID")}, "Zed"},
        {"team text compared exactly", self("ORDER", "TOP"),
         {player("Garen", "order", "TOP"), player("Darius", "CHAOS", "TOP")}, "Garen"},
        {"unlisted position pairs by its upper-cased text", self("ORDER", "Fill"),
         {player("Ahri", "ORDER", "FILL"), player("Garen", "CHAOS", "TOP"), player("Zed", "CHAOS", "fill")}, "Zed"},
        {"no enemy position: the same place among the teams", self("ORDER", "JUNGLE"),
         {player("Garen", "CHAOS"), player("Lux", "ORDER"), player("Zed", "CHAOS"), player("Ahri", "ORDER")}, "Zed"},
        {"no enemy on the position falls back on the place", self("ORDER", "TOP"),
         {player("Ahri", "ORDER", "TOP"), player("Zed", "CHAOS", "MIDDLE")}, "Zed"},
        {"players without team take no place", self("ORDER", std::nullopt),
         {player("Teemo", std::nullopt), player("Lux", "ORDER"), player("Ahri", "ORDER"), player("Garen", "CHAOS"),
          player("Nami", std::nullopt), player("Zed", "CHAOS")},
         "Zed"},
        {"fifth of the team with three enemies known", self("ORDER", std::nullopt),
         {player("A", "ORDER"), player("B", "ORDER"), player("C", "ORDER"), player("D", "ORDER"),
          player("Ahri", "ORDER"), player("X", "CHAOS"), player("Y", "CHAOS"), player("Z", "CHAOS")},
         std::nullopt},
        {"local player without team", self(std::nullopt, "MIDDLE"), {player("Zed", "CHAOS", "MIDDLE")}, std::nullopt},
        {"local player not among its team", self("ORDER", std::nullopt),
         {player("Lux", "ORDER"), player("Zed", "CHAOS")}, std::nullopt},
        {"empty team text is a team of its own", self("", "TOP"),
         {player("Ahri", ""), player("Zed", "CHAOS", "TOP")}, "Zed"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(championOf(findLaneOpponent(c.local, c.players)), c.expected) << c.name;
}

TEST(LiveLaneComparisonBuilder, FindLaneOpponentRecognisesTheLocalPlayerByName)
{
    // Everyone built here is on ORDER and has no position, so an opponent can be found only by
    // place, and that requires recognising the local player in the list first.
    const auto named = [](OptText champion, OptText gameName, OptText summoner) {
        auto p = player(std::move(champion), "ORDER");
        p.riotIdGameName = std::move(gameName);
        p.summonerName = std::move(summoner);
        return p;
    };
    struct Case {
        const char* name;
        LiveClientPlayer local;
        LiveClientPlayer secondAlly; // the first ally never matches
        OptText expected;
    };
    // The rows fix the order of the comparison: champion, then game name, then summoner name. One
    // equal name is enough, even if the others differ. Two empty texts are not a match, otherwise
    // players with blank names would be taken for each other.
    const Case cases[] = {
        {"same champion", named("Ahri", "Faker", "S"), named("Ahri", "Other", "T"), "Zed"},
        {"game name when the champions differ", named("Ahri", "Faker", "S"), named("Lux", "Faker", "T"), "Zed"},
        {"game name when a champion is missing", named(std::nullopt, "Faker", "S"), named("Ahri", "Faker", "T"), "Zed"},
        {"summoner name last", named(std::nullopt, std::nullopt, "Sam"), named("Ahri", "Faker", "Sam"), "Zed"},
        {"empty names never match", named("", "", ""), named("", "", ""), std::nullopt},
        {"no name in common", named("Ahri", "Faker", "S"), named("Lux", "Other", "T"), std::nullopt},
    };
    for (const auto& c : cases) {
        // The ally under test is second on ORDER and Zed is second on CHAOS. The result thus tells
        // the cases apart: Zed means the right ally was recognised, Garen would mean Nami was
        // taken for the local player, and nullopt means nobody was.
        const std::vector<LiveClientPlayer> players = {named("Nami", "Someone", "U"), player("Garen", "CHAOS"),
                                                       c.secondAlly, player("Zed", "CHAOS")};
        EXPECT_EQ(championOf(findLaneOpponent(c.local, players)), c.expected) << c.name;
    }
}

TEST(LiveLaneComparisonBuilder, ScoreTexts)
{
    // The total creep score is left unset, so creepScore has to add the two parts: 50 + 7 = 57.
    // The unset deaths and assists read as 0 in the KDA text.
    LiveClientScores partial;
    partial.kills = 4;
    partial.minionsKilled = 50;
    partial.neutralMinionsKilled = 7;
    struct Case {
        std::optional<LiveClientScores> scores;
        std::int64_t teamKills;
        std::int64_t cs;
        const char* kda;
        const char* kp;
        // German writes a no-break space before the sign, as the loading scout does.
        const char* kpGerman;
    };
    // Kill participation is (kills + assists) / team kills: (4 + 6) / 20 gives 50%. Zero team
    // kills give 0% instead of a division by zero. The share isn't capped, so 10 of 3 gives 333%.
    // Missing scores and scores with no fields set both count as zeros.
    const Case cases[] = {
        {scores(4, 2, 6, 120), 20, 120, "4/2/6", "50%", "50\u00a0%"},
        {scores(4, 2, 6, 120), 0, 120, "4/2/6", "0%", "0\u00a0%"},
        {scores(3, 1, 7, 0), 3, 0, "3/1/7", "333%", "333\u00a0%"},
        {partial, 6, 57, "4/0/0", "67%", "67\u00a0%"},
        {scores(1, 0, 0, 0), 8, 0, "1/0/0", "12%", "12\u00a0%"}, // 12.5: halves to even
        {std::nullopt, 10, 0, "0/0/0", "0%", "0\u00a0%"},
        {LiveClientScores{}, 10, 0, "0/0/0", "0%", "0\u00a0%"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(creepScore(c.scores), c.cs) << c.kda;
        EXPECT_EQ(compactKDA(c.scores), c.kda);
        EXPECT_EQ(killParticipationText(c.scores, c.teamKills, "en"), c.kp) << c.kda << " of " << c.teamKills;
        EXPECT_EQ(killParticipationText(c.scores, c.teamKills, "de_DE"), c.kpGerman) << c.kda << " of " << c.teamKills;
    }
}

TEST(LiveLaneComparisonBuilder, TeamKillsSumsExactTeam)
{
    auto a = player("A", "ORDER");
    a.scores = scores(3, 0, 0, 0);
    auto b = player("B", "ORDER");
    b.scores = LiveClientScores{}; // kills missing
    auto c = player("C", "order");
    c.scores = scores(5, 0, 0, 0);
    auto d = player("D", "ORDER"); // no scores
    auto e = player("E", "ORDER");
    e.scores = scores(2, 1, 1, 0);
    // "ORDER" adds up to 3 + 2, with B's missing kills and D's missing scores counted as 0.
    // "order" gets its 5 from C alone; ignoring letter case would give 10 for both.
    const std::vector<LiveClientPlayer> players = {a, b, c, d, e};
    EXPECT_EQ(teamKills(players, "ORDER"), 5);
    EXPECT_EQ(teamKills(players, "order"), 5);
    EXPECT_EQ(teamKills(players, "CHAOS"), 0);
    EXPECT_EQ(teamKills(players, std::nullopt), 0);
}

TEST(LiveLaneComparisonBuilder, GoldNotation)
{
    // Amounts below 1000 are written in full, and from 1000 on in thousands with one decimal.
    // There is no larger unit, so 250000 stays 250.0k.
    const std::pair<std::int64_t, const char*> cases[] = {
        {0, "0"}, {999, "999"}, {1000, "1.0k"}, {1049, "1.0k"}, {12345, "12.3k"}, {250000, "250.0k"},
    };
    for (const auto& [gold, expected] : cases)
        EXPECT_EQ(goldNotation(gold), expected) << gold;
}

// Builds a fresh, fully filled input on each call, so a test can change its copy without affecting
// another one.
class LaneComparison : public ::testing::Test {
protected:
    LaneComparisonInput input()
    {
        // The local player is first on ORDER, while Zed is second on CHAOS. Pairing by place would
        // pick Garen, so the expected Zed shows that the position decided.
        auto local = player("Ahri", "ORDER", "MIDDLE");
        local.level = 9;
        auto ally = player("Lux", "ORDER", "UTILITY");
        ally.scores = scores(2, 0, 0, 10);
        auto opponent = player("Zed", "CHAOS", "MIDDLE");
        opponent.level = 8;
        opponent.scores = scores(1, 3, 2, 90);
        opponent.items = std::vector<LiveClientItem>{LiveClientItem{.price = 300}};
        auto enemy = player("Garen", "CHAOS", "TOP");
        enemy.scores = scores(3, 0, 0, 80);

        LaneComparisonInput in;
        in.localScores = scores(4, 1, 2, 100);
        // The same scores go into the player entry, because the local kills have to be part of the
        // team sum: 4 + 2 = 6.
        local.scores = in.localScores;
        in.localPlayer = local;
        in.localItems = std::vector<LiveClientItem>{LiveClientItem{.price = 1100}};
        // Tests rely on this order: the first two entries are the local team, and index 3 is the
        // opponent.
        in.players = {local, ally, enemy, opponent};
        in.myTeamGold = 12345;
        in.enemyTeamGold = 999;
        in.currentGold = 250.9;
        in.minutes = 10;
        in.locale = "en";
        return in;
    }
};

TEST_F(LaneComparison, WritesEveryTextLocalPlayerFirst)
{
    // Over 10 minutes, 100 and 90 creeps give 10.0 and 9.0, and 5350 and 1300 gold give 535 and
    // 130. Participation is (4 + 2) / 6 and (1 + 2) / 4. Team gold comes straight from the input,
    // not from the estimate.
    Metrics expected;
    expected.opponentChampionName = "Zed";
    expected.csPerMinuteComparison = "10.0 / 9.0";
    expected.goldPerMinuteComparison = "535 / 130"; // 4000 + 1100 + 250, 1000 + 300
    expected.kdaComparison = "4/1/2 / 1/3/2";
    expected.levelComparison = "9 / 8";
    expected.kpComparison = "100% / 75%"; // team kills 6 (4 + 2) and 4 (3 + 1)
    expected.totalGoldComparison = "5.3k / 1.3k";
    expected.teamGoldComparison = "12.3k / 999";
    EXPECT_EQ(makeLaneComparison(input(), fakeGold), expected);
}

TEST_F(LaneComparison, WithoutOpponentOnlyTeamGold)
{
    auto noLocal = input();
    noLocal.localPlayer.reset();
    auto alone = input();
    alone.players.resize(2); // only the local team remains
    // Team gold of zero is still written as "0 / 0"; it is not treated as missing.
    auto zeroTeams = alone;
    zeroTeams.myTeamGold = 0;
    zeroTeams.enemyTeamGold = 0;

    // The comparison of whole Metrics also proves that each player text keeps its default when
    // there is no local player or no opponent.
    const std::pair<LaneComparisonInput, const char*> cases[] = {
        {noLocal, "12.3k / 999"}, {alone, "12.3k / 999"}, {zeroTeams, "0 / 0"}};
    for (const auto& [in, teamGold] : cases) {
        Metrics expected;
        expected.teamGoldComparison = teamGold;
        EXPECT_EQ(makeLaneComparison(in, fakeGold), expected) << teamGold;
    }
}

TEST_F(LaneComparison, ZeroGameTimeCountsAsOneSecond)
{
    auto in = input();
    // Only the separate local scores change; the player entry keeps 4/1/2. The expected 0/0/0
    // therefore shows that the local texts are taken from localScores.
    in.localScores = scores(0, 0, 0, 1);
    in.localItems.reset();
    in.currentGold = 0;
    // Index 3 is Zed. With his scores and items gone his gold estimate is 0 as well, while he is
    // still found by position.
    in.players[3].scores.reset();
    in.players[3].items.reset();
    // Time is raised to at least one second, that is 1/60 minute, so one creep gives 1 / (1/60) =
    // 60.0 per minute. Negative time is handled like zero.
    for (const double minutes : {0.0, -1.0}) {
        in.minutes = minutes;
        const auto metrics = makeLaneComparison(in, fakeGold);
        EXPECT_EQ(metrics.csPerMinuteComparison, "60.0 / 0.0") << minutes;
        EXPECT_EQ(metrics.goldPerMinuteComparison, "0 / 0") << minutes;
        EXPECT_EQ(metrics.kdaComparison, "0/0/0 / 0/0/0");
        EXPECT_EQ(metrics.kpComparison, "0% / 0%"); // opponent's team kills 3, but no scores
    }
}

TEST_F(LaneComparison, GoldEstimateGetsCurrentGoldOnlyForLocalPlayer)
{
    std::vector<double> goldSeen;
    std::vector<OptText> championsSeen;
    const auto in = input();
    // The recorder tells the two calls apart by the scores' values, which works because the
    // opponent's scores differ from the local ones.
    makeLaneComparison(in, [&](const auto& s, const auto&, double currentGold) {
        goldSeen.push_back(currentGold);
        championsSeen.push_back(s == in.localScores ? OptText("local") : OptText("other"));
        return std::int64_t{0};
    });
    // The local call comes first and gets the gold unrounded. The opponent's call gets 0, so its
    // estimate rests on scores and items alone.
    EXPECT_EQ(goldSeen, (std::vector<double>{250.9, 0}));
    EXPECT_EQ(championsSeen, (std::vector<OptText>{"local", "other"}));
}
