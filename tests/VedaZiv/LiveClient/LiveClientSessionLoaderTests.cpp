/*
 * Runs the session loader against a fake game client and counts its requests to prove which
 * endpoints were asked. A load reads the full data first, fills a missing active player or empty
 * player list from smaller endpoints, then looks up items for players who have none. Failure of
 * the first request is thrown; later failures only leave gaps. Two tests drive the enricher
 * directly with their own look-up function to check result order and the limit on parallel calls.
 */
#include <atomic>

#include <gtest/gtest.h>

#include "VedaZiv/LiveClient/LiveClientSessionLoader.h"
#include "VedaZiv/Riot/RiotError.h"
#include "tests/support/FakeLiveClient.h"

using namespace vedaziv;
using testsupport::FakeLiveClient;

namespace {

constexpr const char* allGameData = "liveclientdata/allgamedata";
constexpr const char* activePlayer = "liveclientdata/activeplayer";
constexpr const char* playerList = "liveclientdata/playerlist";
constexpr const char* playerItems = "liveclientdata/playeritems";

// The items argument is pasted in as raw JSON, so it must be empty or begin with a comma. The
// champion name is "C" plus the riot id, which lets a test tell players apart.
std::string playerJson(const std::string& riotId, const std::string& items)
{
    return R"({"riotId":")" + riotId + R"(","championName":"C)" + riotId + R"(")" + items + "}";
}

// Gives one entry per player, in order. A missing and an empty item list both come out as
// std::nullopt, so tests that care about the difference check items directly.
std::vector<std::optional<std::int64_t>> firstItemIds(const std::vector<LiveClientPlayer>& players)
{
    std::vector<std::optional<std::int64_t>> ids;
    for (const auto& player : players)
        ids.push_back(player.items && !player.items->empty() ? player.items->front().itemID : std::nullopt);
    return ids;
}

class LiveClientSessionLoaderTest : public testing::Test {
protected:
    // Must stay declared before the client, whose initialiser uses it; the reverse order of
    // destruction also ends the client first.
    FakeLiveClient game;
    LiveClientClient client{game.makeTrustingSession(), game.baseUrl()};
};

} // namespace

TEST_F(LiveClientSessionLoaderTest, CompleteDataNeedsOneRequest)
{
    std::string players;
    // Every player gets an item, since a single one without would trigger a look-up and break the
    // count of one request.
    for (int i = 0; i < 10; ++i)
        players += (i ? "," : "") + playerJson("P" + std::to_string(i) + "#EUW", R"(,"items":[{"itemID":1001}])");
    game.setAnswer(allGameData, {200, R"({"activePlayer":{"summonerName":"P0#EUW"},"allPlayers":[)" + players + "]}"});

    const auto snapshot = LiveClientSessionLoader::load(client);
    EXPECT_EQ(game.requests().size(), 1u);
    ASSERT_TRUE(snapshot.activePlayerDetail);
    EXPECT_EQ(snapshot.activePlayerDetail->summonerName, "P0#EUW");
    EXPECT_EQ(snapshot.players.size(), 10u);
    EXPECT_EQ(snapshot.players, *snapshot.response.allPlayers);
}

TEST_F(LiveClientSessionLoaderTest, GapsAreFilledFromTheSmallerEndpoints)
{
    game.setAnswer(allGameData, {200, R"({"allPlayers":[],"gameData":{"gameTime":61.5}})"});
    game.setAnswer(activePlayer, {200, R"({"riotIdGameName":"Solo","riotIdTagLine":"EUW"})"});
    game.setAnswer(playerList, {200, "[" + playerJson("Solo#EUW", R"(,"items":[{"itemID":3006}])") + "]"});

    const auto snapshot = LiveClientSessionLoader::load(client);
    ASSERT_TRUE(snapshot.activePlayerDetail);
    EXPECT_EQ(snapshot.activePlayerDetail->displayName(), "Solo#EUW");
    ASSERT_EQ(snapshot.players.size(), 1u);
    EXPECT_EQ(snapshot.players[0].championName, "CSolo#EUW");
    // The filled list goes into snapshot.players only; the response still shows the empty list
    // that was received.
    EXPECT_EQ(snapshot.response.allPlayers, std::vector<LiveClientPlayer>{});
    EXPECT_EQ(game.requestCount(playerItems), 0u);
}

TEST_F(LiveClientSessionLoaderTest, FailingSmallerEndpointsLeaveGapsWithoutFailing)
{
    game.setAnswer(allGameData, {200, R"({"allPlayers":[]})"});
    // Two kinds of failure are covered: an error status here and an unreadable body below. Each
    // endpoint is asked just once, without a retry.
    game.setAnswer(activePlayer, {503, ""});
    game.setAnswer(playerList, {200, "not json"});

    const auto snapshot = LiveClientSessionLoader::load(client);
    EXPECT_FALSE(snapshot.activePlayerDetail);
    EXPECT_TRUE(snapshot.players.empty());
    EXPECT_EQ(snapshot.response.allPlayers, std::vector<LiveClientPlayer>{});
    EXPECT_EQ(game.requestCount(activePlayer), 1u);
    EXPECT_EQ(game.requestCount(playerList), 1u);
}

TEST_F(LiveClientSessionLoaderTest, FullDataFailureIsThrownAndNothingElseAsked)
{
    game.setAnswer(allGameData, {404, ""});
    try {
        LiveClientSessionLoader::load(client);
        // Reached only when the load returns normally, which would otherwise let the test pass
        // unnoticed.
        ADD_FAILURE() << "the load should fail";
    } catch (const RiotError& error) {
        EXPECT_EQ(error.kind(), RiotError::Kind::liveClientUnavailable);
    }
    EXPECT_EQ(game.requests().size(), 1u);

    // With the server gone there is no status to translate, so the transport error reaches the
    // caller as it is.
    game.stop();
    EXPECT_THROW(LiveClientSessionLoader::load(client), http::TransportError);
}

TEST_F(LiveClientSessionLoaderTest, MissingItemsAreLookedUpConcurrentlyInOrder)
{
    // Of the five players, Has#2 already has an item and Nameless has no id to ask with, leaving
    // three look-ups.
    const std::string players = "[" + playerJson("Empty#1", R"(,"items":[])") + ","
        + playerJson("Has#2", R"(,"items":[{"itemID":2003}])") + "," + playerJson("Fails#3", "") + ","
        + R"({"championName":"Nameless"})" + "," + playerJson("Found#5", "") + "]";
    game.setAnswer(allGameData, {200, R"({"activePlayer":{},"allPlayers":)" + players + "}"});
    game.setItemsAnswer("Empty#1", {200, "[]"});
    game.setItemsAnswer("Fails#3", {500, ""});
    game.setItemsAnswer("Found#5", {200, R"([{"itemID":1055},{"itemID":2003}])"});
    // The three look-ups are only answered once all three wait at the same time, which
    // they do only when they run concurrently.
    game.hold(playerItems, 3);

    const auto snapshot = LiveClientSessionLoader::load(client);

    EXPECT_EQ(game.requestCount(playerItems), 3u);
    ASSERT_EQ(snapshot.players.size(), 5u);
    // An empty answer gives an empty list, whereas a failed look-up leaves the items absent.
    EXPECT_EQ(snapshot.players[0].items, std::vector<LiveClientItem>{});
    EXPECT_FALSE(snapshot.players[2].items);
    EXPECT_FALSE(snapshot.players[3].items);
    EXPECT_EQ(firstItemIds(snapshot.players),
              (std::vector<std::optional<std::int64_t>>{std::nullopt, 2003, std::nullopt, std::nullopt, 1055}));
    EXPECT_EQ(snapshot.players[4].items->size(), 2u);
    EXPECT_EQ(snapshot.players[2].championName, "CFails#3");
    // The full data stays as received.
    EXPECT_FALSE((*snapshot.response.allPlayers)[4].items);
}

TEST(LiveClientPlayerEnricher, KeepsOrderWhateverFinishesFirst)
{
    std::vector<LiveClientPlayer> players(6);
    for (std::size_t i = 0; i < players.size(); ++i)
        players[i].summonerName = "P" + std::to_string(i) + "#X";
    // Without any name there is no id to look up, so this player must pass through without items
    // and keep its place.
    players[3].summonerName.reset();

    const auto enriched = LiveClientPlayerEnricher::enrichItems(players, [](const std::string& riotId) {
        // An exception from one look-up costs only that player its items and must not escape
        // enrichItems.
        if (riotId == "P1#X")
            throw std::runtime_error("lost");
        // Takes the digit after the "P", so "P4#X" gives item 4 and ties each result to its
        // player.
        return std::vector<LiveClientItem>{{std::nullopt, std::int64_t(riotId[1] - '0'), std::nullopt, std::nullopt}};
    });
    EXPECT_EQ(firstItemIds(enriched), (std::vector<std::optional<std::int64_t>>{0, std::nullopt, 2, std::nullopt, 4, 5}));
    EXPECT_TRUE(LiveClientPlayerEnricher::enrichItems({}, [](const std::string&) -> std::vector<LiveClientItem> {
                    throw std::logic_error("never called");
                }).empty());
}

TEST_F(LiveClientSessionLoaderTest, PlaysBackAGame)
{
    // The item in each answer prevents look-ups, so one poll is one request.
    const auto minute = [](double time, int kills) {
        return R"({"activePlayer":{"summonerName":"A#1"},"allPlayers":[{"summonerName":"A#1","items":[{"itemID":1}],"scores":{"kills":)"
            + std::to_string(kills) + R"(}}],"gameData":{"gameTime":)" + std::to_string(time) + "}}";
    };
    game.playBack({minute(60, 0), minute(120, 1), minute(180, 3)});

    std::vector<double> times;
    std::vector<std::int64_t> kills;
    for (int poll = 0; poll < 4; ++poll) {
        const auto snapshot = LiveClientSessionLoader::load(client);
        times.push_back(snapshot.response.gameData->gameTime.value_or(-1));
        kills.push_back(snapshot.players.at(0).scores->kills.value_or(-1));
    }
    // The fourth poll runs past the three recorded answers and gets the last one again.
    EXPECT_EQ(times, (std::vector<double>{60, 120, 180, 180}));
    EXPECT_EQ(kills, (std::vector<std::int64_t>{0, 1, 3, 3}));
    EXPECT_EQ(game.requests().size(), 4u);
}

TEST(LiveClientPlayerEnricher, MorePlayersThanConcurrentLookupsAreAllServed)
{
    std::vector<LiveClientPlayer> players(40);
    for (std::size_t i = 0; i < players.size(); ++i)
        players[i].riotIdGameName = std::to_string(i), players[i].riotIdTagLine = "T";

    std::atomic<int> inFlight{0};
    std::atomic<int> mostInFlight{0};
    const auto enriched = LiveClientPlayerEnricher::enrichItems(players, [&](const std::string& riotId) {
        const int now = ++inFlight;
        // Raises the shared maximum without a lock. A failed exchange reloads seen, so the loop
        // ends once the value is stored or another thread has stored one at least as high.
        for (int seen = mostInFlight; now > seen && !mostInFlight.compare_exchange_weak(seen, now);) {
        }
        --inFlight;
        // std::stoll stops at the '#', so "17#T" gives item 17.
        return std::vector<LiveClientItem>{{std::nullopt, std::stoll(riotId), std::nullopt, std::nullopt}};
    });

    std::vector<std::optional<std::int64_t>> expected;
    for (std::int64_t i = 0; i < 40; ++i)
        expected.push_back(i);
    EXPECT_EQ(firstItemIds(enriched), expected);
    // Only the upper bound is checked, because how many calls really overlap depends on thread
    // scheduling.
    EXPECT_LE(mostInFlight, static_cast<int>(LiveClientPlayerEnricher::maxConcurrentLookups));
}
