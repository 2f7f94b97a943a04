// One presence tick plus one Live Client tick of the game data hub late in a game (10
// players with items, 150 events, the game clock one second further each tick), with a
// scripted facade. Only the main thread's share is timed: the facade calls run on the
// runner's pool, and the wait for them is left out of the measurement.

#include <benchmark/benchmark.h>

#include <atomic>
#include <memory>
#include <string>

#include <QCoreApplication>
#include <nlohmann/json.hpp>

#include "app/core/async/ManualScheduler.h"
#include "app/hub/RiotGameDataCoordinator.h"
#include "tests/support/FakeRiotGameSDK.h"

namespace {

using namespace lumarok;
using nlohmann::json;

// Gives the process's one application object, whose event loop the benchmark pumps by hand with
// processEvents. The object is made on the first call, or taken over if one exists, and is not
// deleted here, so later benchmarks in the same process can go on using it.
QCoreApplication& application()
{
    // These are static because QCoreApplication keeps references to argc and argv, which must stay
    // valid as long as the application object does.
    static int argc = 1;
    static char name[] = "lumarok_bench";
    static char* argv[] = {name, nullptr};
    // Another benchmark may have made the process's application object already.
    static QCoreApplication* app =
        QCoreApplication::instance() ? QCoreApplication::instance() : new QCoreApplication(argc, argv);
    return *app;
}

// A fixed process list in place of the real one: the game's executable behind an unrelated shell,
// so a look-up has an entry to pass over before the match.
class GameRunning final : public RunningApplicationList {
public:
    std::vector<RunningApplication> runningApplications() const override
    {
        return {{1, std::string("/usr/bin/bash"), std::nullopt, "bash", {}},
                {42, std::string("C:/Riot Games/League of Legends/Game/League of Legends.exe"), std::nullopt,
                 "League of Legends.exe", {}}};
    }
};

// Builds the game as a JSON document and sends it through the facade's own fromJson, then fills
// the snapshot's separate player fields from the parsed response. The document must keep its
// allPlayers entry, since the parsed list is dereferenced without a check.
vedaziv::LiveClientGameSnapshot lateGame()
{
    static const char* positions[] = {"TOP", "JUNGLE", "MIDDLE", "BOTTOM", "UTILITY"};
    static const char* names[] = {"DragonKill", "TurretKilled", "InhibKilled", "ChampionKill", "HeraldKill",
                                  "ChampionKill", "BaronKill", "Multikill"};
    json players = json::array();
    for (int i = 0; i < 10; ++i) {
        const std::string name = "Spieler" + std::to_string(i);
        json items = json::array();
        // Steps of 11 keep the players' six item ids apart: player 0 has 3000 to 3005, player 9
        // has 3099 to 3104. All of them must stay inside the id range that the price catalog below
        // fills.
        for (int slot = 0; slot < 6; ++slot)
            items.push_back({{"itemID", 3000 + 11 * i + slot}, {"price", 400 + 100 * slot}, {"count", 1}});
        // Players 0 to 4 are ORDER and 5 to 9 CHAOS, so i % 5 gives each team every position once.
        // Player 1, the active player named in the document, is ORDER's JUNGLE and the one with
        // Smite.
        players.push_back({{"summonerName", name + "#EUW"},
                           {"riotIdGameName", name},
                           {"riotIdTagLine", "EUW"},
                           {"championName", "Champion" + std::to_string(i)},
                           {"team", i < 5 ? "ORDER" : "CHAOS"},
                           {"position", positions[i % 5]},
                           {"level", 15 + i % 3},
                           {"scores", {{"kills", 3 + i}, {"deaths", i % 4}, {"assists", 5 + i}, {"creepScore", 180 + 7 * i}}},
                           {"items", items},
                           {"summonerSpells",
                            {{"summonerSpellOne", {{"displayName", i == 1 ? "Smite" : "Ignite"}}},
                             {"summonerSpellTwo", {{"displayName", "Flash"}}}}}});
    }
    json events = json::array();
    for (int id = 0; id < 150; ++id) {
        json event{{"EventID", id}, {"EventName", names[id % 8]}, {"EventTime", 90.0 + id * 12.37},
                   {"KillerName", "Spieler" + std::to_string(id % 10)}};
        // Index 2 of the names is InhibKilled, so ids 2, 10, 18 and so on carry the extra field;
        // id 10 gets Barracks_T1_L1.
        if (id % 8 == 2)
            event["InhibKilled"] = "Barracks_T" + std::to_string(1 + id % 2) + "_L" + std::to_string(id % 3);
        events.push_back(event);
    }
    const json document{{"activePlayer", {{"summonerName", "Spieler1#EUW"}, {"currentGold", 845.5}}},
                        {"allPlayers", players},
                        {"events", {{"Events", events}}},
                        {"gameData", {{"gameMode", "CLASSIC"}, {"gameTime", 1921.4}}}};
    vedaziv::LiveClientGameSnapshot snapshot;
    snapshot.response = vedaziv::LiveClientAllGameDataResponse::fromJson(document);
    snapshot.activePlayerDetail = snapshot.response.activePlayer;
    snapshot.players = *snapshot.response.allPlayers;
    return snapshot;
}

void BM_HubPresenceAndLiveClientTick(benchmark::State& state)
{
    application();
    // Nothing here advances this scheduler; the ticks measured are the explicit calls in the loop.
    ManualScheduler scheduler;
    BackgroundRunner runner(4);
    testsupport::FakeRiotGameSDK sdk;
    sdk.set<std::string>(sdk.gameflowPhase, [] { return std::string("InProgress"); });
    sdk.set<vedaziv::GameflowSession>(sdk.gameflowSession, [] {
        vedaziv::GameflowSession session;
        session.gameData = vedaziv::GameflowGameData{};
        session.gameData->queue = vedaziv::GameflowQueue{420, "RANKED_SOLO_5x5"};
        return session;
    });
    const auto game = lateGame();
    // Atomic because the facade calls run on pool threads, and shared so that copies of the lambda
    // count on together.
    auto gameTime = std::make_shared<std::atomic<int>>(0);
    sdk.set<vedaziv::LiveClientGameSnapshot>(sdk.liveGameData, [game, gameTime] {
        // The captured game stays unchanged and each call alters its own copy. fetch_add returns
        // the old count, so the first call reports 1921.4 and the second 1922.4.
        auto snapshot = game;
        snapshot.response.gameData->gameTime = 1921.4 + gameTime->fetch_add(1);
        return snapshot;
    });

    RiotGameDataCoordinator::Collaborators c;
    c.sdk = &sdk;
    c.itemPriceCatalog = std::make_shared<LeagueItemPriceCatalog>(
        [](const vedaziv::CancelToken&) {
            vedaziv::RiotDataDragonSnapshot snapshot;
            snapshot.version = "14.1.1";
            // Covers ids 3000 to 3109, and so every item the players hold. Prices run from 300 to
            // 1800: 3000 % 7 is 4, which gives 1300.
            for (int id = 3000; id < 3110; ++id)
                snapshot.itemLookup.goldTotalByItemID[id] = 300 + id % 7 * 250;
            return snapshot;
        },
        runner);
    c.runningApplications = std::make_shared<GameRunning>();
    c.jungleVisionEnabled = [] { return true; };
    c.scheduler = &scheduler;
    c.runner = &runner;
    RiotGameDataCoordinator hub(std::move(c));

    // Brings the pool's results to the main thread. Each round waits for the pool before it pumps
    // the event loop, so that what the pool posted is already queued; the pumping is the part that
    // stays timed.
    const auto deliver = [&](bool timed) {
        // Three rounds: the mode read, then the process look-up it starts, then nothing.
        for (int round = 0; round < 3; ++round) {
            // The timer may be paused only inside the benchmark loop, so the warm-up passes false.
            if (timed)
                state.PauseTiming();
            runner.waitForDone();
            if (timed)
                state.ResumeTiming();
            QCoreApplication::processEvents();
        }
    };
    // Into the steady state of a running game.
    for (int warmUp = 0; warmUp < 3; ++warmUp) {
        hub.pollInGamePresence();
        hub.probeLiveClient();
        deliver(false);
    }
    // After an error set here the loop below runs no iterations, and control still reaches the
    // shutdown at the end.
    if (hub.lifecyclePhase() != GameLifecyclePhase::inGame || !hub.inGameStats().isActive)
        state.SkipWithError("the hub did not reach the game");

    for (auto _ : state) {
        hub.pollInGamePresence();
        hub.probeLiveClient();
        deliver(true);
    }
    // Pool work still under way is finished and its posted events are handled while the hub,
    // facade and runner, all locals of this function, still exist.
    hub.stop();
    runner.waitForDone();
    QCoreApplication::processEvents();
}
BENCHMARK(BM_HubPresenceAndLiveClientTick)->Unit(benchmark::kMicrosecond);

} // namespace
