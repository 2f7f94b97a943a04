// A whole game played back through the real facade against the fake League client and
// the fake game: lobby, champion select, loading screen, the game itself and its end,
// with the hub's phases, statistics, samples, timers, side, jungle role and the summary
// file, all on virtual time.

#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "VedaZiv/Riot/RiotGameSDK.h"
#include "app/hub/MatchSummaryStore.h"
#include "tests/app/hub/HubTestFixture.h"
#include "tests/support/FakeFacade.h"
#include "tests/support/FakeLeagueClient.h"
#include "tests/support/FakeLiveClient.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TemporaryFolder.h"

using namespace hubtest;
using nlohmann::json;
using testsupport::FakeLeagueClient;

namespace {

// The figures of the signed-in player that change from frame to frame. The braces at the calls
// fill them in this order, so {60, 2, 1} means 60 creeps, 2 kills and 1 assist.
struct LocalFigures {
    int creepScore = 0;
    int kills = 0;
    int assists = 0;
};

// Everyone holds a single item priced at 450, which keeps the item value known for the gold check
// later. The position and the Smite spell are what set the junglers apart from the others.
json player(const std::string& name, const std::string& champion, const std::string& team,
            const std::string& position, const std::string& spell, LocalFigures figures)
{
    return {{"summonerName", name + "#EUW"},
            {"riotIdGameName", name},
            {"riotIdTagLine", "EUW"},
            {"championName", champion},
            {"team", team},
            {"position", position},
            {"level", 6},
            {"scores",
             {{"kills", figures.kills}, {"deaths", 1}, {"assists", figures.assists}, {"creepScore", figures.creepScore}}},
            {"items", json::array({{{"itemID", 1055}, {"price", 450}, {"count", 1}}})},
            {"summonerSpells",
             {{"summonerSpellOne", {{"displayName", spell}}}, {"summonerSpellTwo", {{"displayName", "Flash"}}}}}};
}

// One "allgamedata" answer: Nachtfalke (the signed-in player) jungles for CHAOS.
std::string frame(double gameTime, LocalFigures local, std::vector<json> events, bool withPlayers = true)
{
    // Without players the list is present but empty, as in the first answers of a game. The other
    // three players keep fixed figures, so only the local ones move between frames.
    json players = json::array();
    if (withPlayers) {
        players.push_back(player("Nachtfalke", "Lee Sin", "CHAOS", "JUNGLE", "Smite", local));
        players.push_back(player("Bo", "Syndra", "CHAOS", "MIDDLE", "Ignite", {40, 0, 1}));
        players.push_back(player("Cy", "Vi", "ORDER", "JUNGLE", "Smite", {30, 1, 0}));
        players.push_back(player("Dee", "Ahri", "ORDER", "MIDDLE", "Ignite", {45, 0, 0}));
    }
    const json document{
        {"activePlayer", {{"summonerName", "Nachtfalke#EUW"}, {"currentGold", 300.0}}},
        {"allPlayers", players},
        {"events", {{"Events", events}}},
        {"gameData", {{"gameMode", "CLASSIC"}, {"gameTime", gameTime}}},
    };
    return document.dump();
}

// Serves for any event, GameStart included. The time is in seconds of game time, the same scale as
// the frame's gameTime.
json killEvent(int id, const std::string& name, double time)
{
    return {{"EventID", id}, {"EventName", name}, {"EventTime", time}};
}

std::vector<int> minutesOf(const std::vector<MetricTimelinePoint>& samples)
{
    std::vector<int> minutes;
    for (const auto& point : samples)
        minutes.push_back(point.minute);
    return minutes;
}

// Holds the fakes and the hub under test. A test calls build once, then moves the story on with
// setPhase, answer and the fake applications, and lets the hub notice each change by advancing
// virtual time.
class PlayedBackGame : public VirtualTimeTest {
protected:
    PlayedBackGame() : VirtualTimeTest(8)
    {
        lcu.onGet("/lol-summoner/v1/current-summoner", FakeLeagueClient::fixture("current-summoner.json"));
        // The answer is built on each request, so a later setPhase shows at the next poll. The
        // lock is the one setPhase takes, because a request may be answered on another thread than
        // the test's.
        lcu.onGet("/lol-gameflow/v1/gameflow-phase", [this](const FakeLeagueClient::Request&) {
            std::lock_guard lock(mutex);
            return FakeLeagueClient::json("\"" + phase + "\"");
        });
        // The lobby: Cy and Dee on the blue side, the signed-in player and Bo on the red.
        lcu.onGet("/lol-gameflow/v1/session",
                  FakeLeagueClient::json(R"({"phase":"InProgress","gameData":{"queue":{"id":420,"type":"RANKED_SOLO_5x5"},)"
                                         R"("teamOne":[{"puuid":"p-cy","gameName":"Cy","championId":254},)"
                                         R"({"puuid":"p-dee","gameName":"Dee","championId":103}],)"
                                         R"("teamTwo":[{"puuid":"5d1a8c0e-3f6b-5a52-9b7e-1c2f3a4b5c6d","gameName":"Nachtfalke","championId":64},)"
                                         R"({"summonerId":"77","gameName":"Bo","championId":134}]}})"));
        // Each ranked request gets the same fixture, so whoever can be looked up by puuid ends up
        // with the same division.
        lcu.onPattern("GET", "/lol-ranked/v1/ranked-stats/.*", [](const FakeLeagueClient::Request&) {
            return FakeLeagueClient::fixture("ranked-stats.json");
        });
        lcu.writeLockfile(testsupport::fakeLockfilePath(folder.path()));
        // The game's port stays closed until the game has loaded.
        live.stop();
    }

    // The order matters: the hub stops asking for new work, is destroyed, and then the runner
    // finishes what is still under way, while the fakes that work may use still exist. The last
    // step delivers events that are still queued. The hub is null if a test never called build.
    ~PlayedBackGame() override
    {
        if (hub)
            hub->stop();
        hub.reset();
        runner.waitForDone();
        QCoreApplication::processEvents();
    }

    // The sdk, scheduler and runner go in as plain pointers, so the fixture keeps owning them and
    // they must outlive the hub. The stores and fakes are shared, so a test can still steer and
    // inspect them afterwards.
    RiotGameDataCoordinator& build()
    {
        RiotGameDataCoordinator::Collaborators c;
        c.sdk = &sdk;
        c.sessionStore = std::make_shared<FakeSessionStore>();
        c.matchSummaryStore = summaryStore;
        // The catalogue knows only item 1055, the one each player in the frames holds, at the same
        // price of 450.
        c.itemPriceCatalog = std::make_shared<LeagueItemPriceCatalog>(
            [](const vedaziv::CancelToken&) {
                vedaziv::RiotDataDragonSnapshot snapshot;
                snapshot.version = "14.1.1";
                snapshot.itemLookup.goldTotalByItemID = {{1055, 450}};
                return snapshot;
            },
            runner);
        c.runningApplications = applications;
        // The hub's own League client reads find the same fake client as the facade.
        c.connectLCU = [this](const vedaziv::CancelToken& cancel) {
            return testsupport::connectToFake(folder.path(), lcu, cancel);
        };
        c.jungleVision = vision;
        c.jungleVisionEnabled = [] { return true; };
        c.scheduler = &scheduler;
        c.runner = &runner;
        hub = std::make_unique<RiotGameDataCoordinator>(std::move(c));
        return *hub;
    }

    void setPhase(const std::string& value)
    {
        std::lock_guard lock(mutex);
        phase = value;
    }
    // The body stays in place until the next call, so several polls may read the same frame.
    void answer(const std::string& body) { live.setAnswer("liveclientdata/allgamedata", {200, body}); }

    testsupport::TemporaryFolder folder;
    FakeLeagueClient lcu;
    testsupport::FakeLiveClient live;
    // Members are constructed in the order they are declared, and this one uses the folder and
    // both fakes, so it has to stay below them.
    vedaziv::RiotGameSDK sdk{testsupport::facadeConfiguration(folder.path(), {&lcu, &live})};
    std::mutex mutex;
    std::string phase = "None";
    // Writes into a subfolder of the temporary folder and counts the saves, so the test can check
    // both the file and how often it was written.
    std::shared_ptr<CountingSummaryStore> summaryStore =
        std::make_shared<CountingSummaryStore>(QString::fromStdString((folder.path() / "support").string()));
    std::shared_ptr<FakeApplications> applications = std::make_shared<FakeApplications>();
    std::shared_ptr<FakeJungleVision> vision = std::make_shared<FakeJungleVision>();
    std::unique_ptr<RiotGameDataCoordinator> hub;
};

TEST_F(PlayedBackGame, FromChampionSelectToTheSummary)
{
    testsupport::LogCapture log;
    auto& h = build();
    std::vector<GameLifecyclePhase> phases;
    // Collects each phase change in order. The complete list is compared at the end, which also
    // catches a short-lived phase that the checks in between would miss.
    QObject::connect(&h, &RiotGameDataCoordinator::lifecyclePhaseChanged, [&] { phases.push_back(h.lifecyclePhase()); });
    h.start();
    advance(1s);
    ASSERT_EQ(h.lcuState(), RiotConnectionState::connected);
    ASSERT_TRUE(h.summonerProfile());
    EXPECT_EQ(h.summonerProfile()->riotId, "Nachtfalke#EUW");
    EXPECT_EQ(h.lifecyclePhase(), GameLifecyclePhase::idle);

    // Champion select.
    setPhase("ChampSelect");
    advance(2s);
    EXPECT_EQ(h.lifecyclePhase(), GameLifecyclePhase::champSelect);
    EXPECT_EQ(h.activeGameMode(), ActiveGameMode::league);

    // The loading screen: the game runs, its port is not open yet.
    setPhase("InProgress");
    applications->setGameRunning(true);
    // Long enough for the hub to find the port closed and to load the scouting data, yet the phase
    // must stay at loading.
    advance(20s);
    EXPECT_EQ(h.lifecyclePhase(), GameLifecyclePhase::loading);
    EXPECT_TRUE(h.isInGameProcessRunning());
    EXPECT_TRUE(vision->running);
    EXPECT_FALSE(h.inGameStats().isActive);
    // Scouting: both teams, the signed-in player's on the red side; ranks for everyone
    // known by puuid.
    std::vector<std::tuple<std::string, bool, std::optional<QString>>> scouts;
    for (const auto& scout : h.loadingScoutPlayers())
        scouts.emplace_back(scout.displayName.toStdString(), scout.isAlly, scout.division);
    const std::optional<QString> ranked = QString("II");
    // The blue team comes first, then the red one, each in session order. Bo is listed with a
    // summoner id and no puuid, so no rank can be fetched for him.
    EXPECT_EQ(scouts, (std::vector<std::tuple<std::string, bool, std::optional<QString>>>{
                          {"Cy", false, ranked}, {"Dee", false, ranked}, {"Nachtfalke", true, ranked},
                          {"Bo", true, std::nullopt}}));
    EXPECT_EQ(h.localTeamIsBlue(), false);

    // The first answers come before the player list.
    answer(frame(3, {}, {killEvent(0, "GameStart", 0.05)}, false));
    live.open();
    advance(10s);
    EXPECT_EQ(h.lifecyclePhase(), GameLifecyclePhase::inGame);
    EXPECT_TRUE(h.inGameStats().isActive);
    EXPECT_EQ(h.liveGameTimeSeconds(), 3);
    // The role comes from the player list, which is still empty, so the hub can't claim it yet.
    EXPECT_FALSE(h.localPlayerIsJungle());

    // Minute 2: the list is there; a jungler on the red side.
    answer(frame(130, {8, 0, 0}, {killEvent(0, "GameStart", 0.05)}));
    advance(2s);
    EXPECT_TRUE(h.localPlayerIsJungle());
    EXPECT_EQ(h.localTeamIsBlue(), false);
    EXPECT_EQ(h.inGameStats().championName, QString("Lee Sin"));
    // Vi has the same position on the other team, while Ahri, also an opponent, plays the middle
    // lane.
    EXPECT_EQ(h.inGameStats().opponentChampionName, QString("Vi"));

    // Minute 10: a dragon, figures on the scoreboard, a camp seen cleared.
    const std::vector<json> dragon{killEvent(0, "GameStart", 0.05), killEvent(4, "DragonKill", 600)};
    answer(frame(615, {60, 2, 1}, dragon));
    advance(2s);
    const auto& stats = h.inGameStats();
    EXPECT_EQ(stats.creepScore, 60);
    EXPECT_EQ(stats.kills, 2);
    EXPECT_EQ(stats.currentGold, 300);
    // 1545 passive + 1320 for CS + 2 kills at 382 + 175 beat 450 in items and 300 held.
    EXPECT_EQ(stats.totalGoldEarned, 3804);
    EXPECT_DOUBLE_EQ(stats.csPerMinute, 60 / (615 / 60.0));
    ASSERT_EQ(h.objectiveTimers().size(), 1u);
    EXPECT_EQ(h.objectiveTimers()[0].id, "dragon");
    // The kill at 600 plus 300 seconds gives 900.
    EXPECT_EQ(h.objectiveTimers()[0].respawnAt, 900);
    const TrackedJungleCamp gromp{vedaziv::JungleCamp::gromp, JungleCampTerritory::enemy};
    // Asks the clock the hub hands to the vision. It may run ahead of the last frame as virtual
    // time passes, so only a lower bound is checked, and the value itself is the base for the
    // respawn below.
    const double clock = vision->callbacks.gameClock();
    EXPECT_GE(clock, 615);
    vision->callbacks.campCleared(gromp);
    EXPECT_DOUBLE_EQ(h.jungleCampRespawns().at(gromp), clock + 135);

    // Minute 25: the baron; the dragon's timer has run out.
    auto late = dragon;
    late.push_back(killEvent(9, "BaronKill", 1450));
    answer(frame(1500, {170, 5, 4}, late));
    advance(2s);
    ASSERT_EQ(h.objectiveTimers().size(), 1u);
    EXPECT_EQ(h.objectiveTimers()[0].id, "baron");
    // The kill at 1450 plus 360 seconds gives 1810. The dragon's 900 lies before the game time of
    // 1500, so its entry is gone although the event is still in the list.
    EXPECT_EQ(h.objectiveTimers()[0].respawnAt, 1810);

    // The end: the game process is gone, the end screen still answers for a moment.
    answer(frame(1640, {185, 6, 4}, late));
    setPhase("WaitingForStats");
    applications->setGameRunning(false);
    advance(2s);
    EXPECT_FALSE(h.isInGameProcessRunning());
    EXPECT_EQ(summaryStore->saves, 0); // the final capture is still reading
    // Closing the port ends the answers, and with them the final capture; only then is the summary
    // written.
    live.stop();
    advance(8s);
    EXPECT_EQ(h.lifecyclePhase(), GameLifecyclePhase::postGame);
    ASSERT_EQ(summaryStore->saves, 1);
    // Read back from disk through the inner store, so the comparison covers the file and not just
    // the hub's own copy.
    const auto stored = summaryStore->store.load();
    ASSERT_TRUE(stored);
    EXPECT_EQ(h.lastMatchSummary(), stored);
    EXPECT_EQ(stored->championName, QString("Lee Sin"));
    EXPECT_EQ(stored->riotId, QString("Nachtfalke#EUW"));
    EXPECT_EQ(stored->creepScore, 185);
    EXPECT_EQ(stored->kills, 6);
    EXPECT_DOUBLE_EQ(stored->durationMinutes, 1640 / 60.0);
    // One sample per minute of game time, rounded down: 3 s gives 0, 130 s gives 2, 615 s gives
    // 10, 1500 s gives 25 and 1640 s gives 27. Repeated polls of one frame add no further points.
    EXPECT_EQ(minutesOf(stored->csPerMinuteTimeline), (std::vector<int>{0, 2, 10, 25, 27}));
    EXPECT_EQ(minutesOf(stored->goldPerMinuteTimeline), (std::vector<int>{0, 2, 10, 25, 27}));
    // The live state is gone.
    EXPECT_FALSE(h.inGameStats().isActive);
    EXPECT_TRUE(h.objectiveTimers().empty());
    EXPECT_TRUE(h.jungleCampRespawns().empty());
    EXPECT_FALSE(h.localPlayerIsJungle());
    EXPECT_FALSE(h.localTeamIsBlue());

    // Back to the lobby; another end of a game that was never seen writes nothing.
    setPhase("None");
    advance(2s);
    // Reports an ended game straight to the hub. No live game came before it, so there is nothing
    // to summarise and the count of saves must stay at 1.
    h.updateGameRunning(false);
    advance(8s);
    EXPECT_EQ(summaryStore->saves, 1);
    // The idle phase at the start is missing because it was no change; the one at the end comes
    // from the return to the lobby.
    EXPECT_EQ(phases, (std::vector<GameLifecyclePhase>{GameLifecyclePhase::champSelect, GameLifecyclePhase::loading,
                                                       GameLifecyclePhase::inGame, GameLifecyclePhase::postGame,
                                                       GameLifecyclePhase::idle}));
    // Counts the log lines saying "not ready yet" in German. At least one is expected, since the
    // port stayed closed during the loading screen; the exact number depends on the polling.
    std::size_t portLines = 0;
    for (const auto& line : log.lines())
        if (line.find("noch nicht bereit") != std::string::npos)
            ++portLines;
    EXPECT_GE(portLines, 1u);
}

} // namespace
