/*
 * Checks that match history answers are read strictly on the outside and leniently in the stats.
 * Containers may be missing, but a wrong type in a game, participant or identity fails the entire
 * answer with json::DecodingError. Inside the stats object an unusable value only empties its own
 * field, so one odd number does not cost the list.
 */
#include <gtest/gtest.h>

#include "VedaZiv/LeagueClient/Models/LCUMatchHistory.h"
#include "tests/support/Fixtures.h"

using namespace vedaziv;
using json::Json;

TEST(LCUMatchHistory, ReadsTheClientsListAnswer)
{
    const auto response = json::decode<LCUMatchHistoryResponse>(json::parse(testsupport::readFixture("LeagueClient/match-history.json")));
    // Stops the test here if either level is absent, since the dereferences below need both.
    ASSERT_TRUE(response.games && response.games->games);
    EXPECT_EQ(response.games->gameCount, 3);
    const auto& games = *response.games->games;
    ASSERT_EQ(games.size(), 3u);
    EXPECT_EQ(games[0].gameId, 7412369851);
    EXPECT_EQ(games[1].gameMode, "ARAM");
    EXPECT_EQ(games[2].queueId, 440);

    const auto& first = games[0];
    ASSERT_TRUE(first.participants && first.participantIdentities);
    const auto& stats = first.participants->at(0).stats;
    ASSERT_TRUE(stats);
    EXPECT_EQ(stats->win, true);
    EXPECT_EQ(stats->goldEarned, 13250);
    EXPECT_EQ(stats->item6, 3363);
    EXPECT_EQ(first.participantIdentities->at(0).player->riotIdTagline, "EUW");

    // A whole-number float counts, and a participant without stats has none.
    EXPECT_EQ(games[1].participants->at(0).stats->goldEarned, 11040);
    EXPECT_FALSE(games[2].participants->at(0).stats);
}

TEST(LCUMatchHistory, StrictTypesFailTheWholeAnswer)
{
    // Covers a wrong type at successive depths: a text game id, an object in place of the games
    // array, a fractional champion id, a numeric puuid, a bare number as a game, and an array at
    // the top. The 1.5 fails here, although a fraction in the stats is cut.
    const char* bad[] = {
        R"({"games": {"games": [{"gameId": "7412369851"}]}})",
        R"({"games": {"games": {"gameId": 1}}})",
        R"({"games": {"games": [{"participants": [{"championId": 1.5}]}]}})",
        R"({"games": {"games": [{"participantIdentities": [{"player": {"puuid": 7}}]}]}})",
        R"({"games": {"games": [7]}})",
        R"([])",
    };
    for (const char* text : bad)
        EXPECT_THROW(json::decode<LCUMatchHistoryResponse>(json::parse(text)), json::DecodingError) << text;
}

TEST(LCUMatchHistory, ContainersMayBeMissing)
{
    EXPECT_FALSE(json::decode<LCUMatchHistoryResponse>(Json::object()).games);
    const auto empty = json::decode<LCUMatchHistoryResponse>(json::parse(R"({"games": {"games": []}})"));
    ASSERT_TRUE(empty.games && empty.games->games);
    EXPECT_TRUE(empty.games->games->empty());
}

TEST(LCUMatchHistory, GameIdsKeepAllSixtyFourBits)
{
    // 9007199254740993 is 2^53 + 1. A detour through double would round it to 9007199254740992, so
    // the id has to stay an integer throughout.
    const auto game = json::decode<LCUMatchHistoryGame>(json::parse(R"({"gameId": 9007199254740993})"));
    EXPECT_EQ(game.gameId, 9007199254740993LL);
}

TEST(LCUMatchHistory, StatsAreReadLeniently)
{
    struct Case {
        const char* json;
        std::optional<std::int64_t> kills;
        std::optional<bool> win;
    };
    // Fractions are cut toward zero, so 3.9 gives 3 and -2.5 gives -2. Text is not parsed, and 1
    // is not taken for true. 1e300 and 9223372036854775808, which is one above the largest signed
    // 64-bit value, become absent instead of overflowing.
    const Case cases[] = {
        {R"({"kills": "4", "win": true})", std::nullopt, true},
        {R"({"kills": 3.9, "win": 1})", 3, std::nullopt},
        {R"({"kills": -2.5, "win": "true"})", -2, std::nullopt},
        {R"({"kills": 1e300})", std::nullopt, std::nullopt},
        {R"({"kills": 9223372036854775808})", std::nullopt, std::nullopt},
        {R"({"kills": null, "win": false})", std::nullopt, false},
        {R"({"kills": [1], "win": {}})", std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        const auto stats = json::decode<LCUMatchHistoryParticipantStats>(json::parse(c.json));
        EXPECT_EQ(stats.kills, c.kills) << c.json;
        EXPECT_EQ(stats.win, c.win) << c.json;
    }
    // The unreadable kills value leaves its neighbours intact. Leniency ends at the object itself:
    // an array in its place still throws.
    const auto mixed = json::decode<LCUMatchHistoryParticipantStats>(json::parse(R"({"kills": "x", "deaths": 2, "goldEarned": 250.0})"));
    EXPECT_EQ(mixed.deaths, 2);
    EXPECT_EQ(mixed.goldEarned, 250);
    EXPECT_THROW(json::decode<LCUMatchHistoryParticipantStats>(json::parse("[]")), json::DecodingError);
}
