// A whole game played back through the fake Live Client: every poll's events and game
// time go into one timer engine, as the game data hub does on each tick.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "VedaZiv/Analytics/ObjectiveTimerEngine.h"
#include "VedaZiv/LiveClient/LiveClientClient.h"
#include "tests/support/FakeLiveClient.h"

using namespace vedaziv;
using testsupport::FakeLiveClient;

namespace {

// One "allgamedata" answer with the events seen so far (the feed always sends them all).
std::string answerAt(double gameTime, const std::vector<std::string>& events)
{
    // The JSON is joined by hand, so each event must already be a complete JSON object. The comma
    // goes before every event but the first.
    std::string list;
    for (const auto& event : events)
        list += (list.empty() ? "" : ",") + event;
    // to_string writes six decimals, so the whole-second poll times survive the round trip
    // exactly.
    return R"({"activePlayer":{"summonerName":"A#1"},"allPlayers":[],"events":{"Events":[)" + list
        + R"(]},"gameData":{"gameMode":"CLASSIC","gameTime":)" + std::to_string(gameTime) + "}}";
}

// Writes "id@second" for each timer with the fraction cut off: the herald killed at 960.5 respawns
// at 1320.5 and reads herald@1320.
std::string describe(const std::vector<ObjectiveTimer>& timers)
{
    std::string text;
    for (const auto& timer : timers)
        text += (text.empty() ? "" : " ") + timer.id + "@" + std::to_string(static_cast<long long>(timer.respawnAt));
    return text;
}

std::string describe(const std::vector<NeutralObjectiveSpawn>& spawns)
{
    std::string text;
    for (NeutralObjectiveSpawn spawn : spawns)
        text += (text.empty() ? "" : " ") + std::string(spawn.rawValue());
    return text;
}

} // namespace

TEST(PlayedBackGame, DrivesTheObjectiveTimersAndFirstSpawns)
{
    const std::vector<std::string> feed{
        R"({"EventID":0,"EventName":"GameStart","EventTime":0.05})",
        R"({"EventID":1,"EventName":"FirstBlood","EventTime":190.2,"Recipient":"A"})",
        R"({"EventID":2,"EventName":"DragonKill","EventTime":420.0,"DragonType":"Fire","Stolen":"False"})",
        R"({"EventID":3,"EventName":"HeraldKill","EventTime":960.5,"Stolen":"False"})",
        R"({"EventID":4,"EventName":"DragonKill","EventTime":990.0,"DragonType":"Water","Stolen":"True"})",
        R"({"EventID":5,"EventName":"BaronKill","EventTime":1500.0,"Stolen":"False"})",
        R"({"EventID":6,"EventName":"DragonKill","EventTime":1600.0,"DragonType":"Elder"})",
        R"({"EventID":7,"EventName":"InhibKilled","EventTime":1650.0,"InhibKilled":"Barracks_T1_L1"})",
        R"({"EventID":8,"EventName":"InhibKilled","EventTime":1680.0,"InhibKilled":"Barracks_T1_C1"})",
    };
    // The count must not exceed the feed's size, since the range is built without a check.
    const auto upTo = [&](std::size_t count) { return std::vector<std::string>(feed.begin(), feed.begin() + count); };

    // The events column says how much of the feed is visible at that time. The third poll falls
    // exactly on the dragon's respawn, 420 + 300 = 720, so its timer is gone. At 1700 the dragon
    // timer comes from the third kill, 1600 + 300 = 1900.
    const struct {
        double gameTime;
        std::size_t events;
        const char* timers;
        const char* awaiting;
    } polls[] = {
        {200, 2, "", "dragon voidgrubs herald baron"},
        {470, 3, "dragon@720", "voidgrubs herald baron"},
        {720, 3, "", "herald baron"},
        {1000, 5, "dragon@1290 herald@1320", "baron"},
        {1300, 5, "herald@1320", ""},
        {1700, 9, "baron@1860 dragon@1900 inhibitor:Barracks_T1_L1@1950 inhibitor:Barracks_T1_C1@1980", ""},
        {1860, 9, "dragon@1900 inhibitor:Barracks_T1_L1@1950 inhibitor:Barracks_T1_C1@1980", ""},
        {1990, 9, "", ""},
    };
    // All answers are prepared first because playBack takes the whole list; the loop below fetches
    // one per poll in the same order.
    std::vector<std::string> answers;
    for (const auto& poll : polls)
        answers.push_back(answerAt(poll.gameTime, upTo(poll.events)));

    FakeLiveClient game;
    game.playBack(answers);
    LiveClientClient client{game.makeTrustingSession(), game.baseUrl()};
    // One engine serves all polls, since it knows repeated events by the keys it has kept.
    ObjectiveTimerEngine engine;
    for (const auto& poll : polls) {
        const auto data = client.fetchAllGameData();
        // Ends the test before the lines below dereference an optional that holds nothing.
        ASSERT_TRUE(data.gameData && data.gameData->gameTime && data.events);
        const double gameTime = *data.gameData->gameTime;
        const auto timers = engine.ingest(data.events->events, gameTime);
        // A mismatch here means that answers and polls are out of step, which would make the timer
        // checks below meaningless.
        EXPECT_EQ(gameTime, poll.gameTime);
        EXPECT_EQ(describe(timers), poll.timers) << "at " << gameTime;
        // The timers just returned are passed on, because a running one also hides the first spawn
        // of its kind.
        EXPECT_EQ(describe(NeutralObjectiveSpawn::awaitingFirstSpawn(gameTime, timers)), poll.awaiting)
            << "at " << gameTime;
    }
    // Every kill was taken once, however often the feed repeated it.
    EXPECT_EQ(engine.processedEventKeys().size(), 7u);

    // A new game after the state is cleared starts from nothing.
    engine.reset();
    // The last kill, at 1680, respawns at 1980, so at 1990 even the full feed leaves nothing
    // running.
    EXPECT_EQ(describe(engine.ingest(client.fetchAllGameData().events->events, 1990)), "");
}
