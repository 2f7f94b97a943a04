// The application hands the overlay's game presence to the hub. Played back against the
// fake League client and the fake game, with a process table that stands in for the game
// process, on virtual time.

#include <map>

#include <QCoreApplication>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "VedaZiv/Riot/RiotGameSDK.h"
#include "app/core/AppPreferences.h"
#include "app/LumarokApp.h"
#include "app/hub/MatchSummaryStore.h"
#include "tests/app/hub/HubTestFixture.h"
#include "tests/support/FakeFacade.h"
#include "tests/support/FakeLeagueClient.h"
#include "tests/support/FakeLiveClient.h"
#include "tests/support/FakeOverlay.h"
#include "tests/support/TemporaryFolder.h"

using namespace hubtest;
using testsupport::FakeLeagueClient;

namespace {

// One "allgamedata" answer of the signed-in player at the given game time.
std::string frame(double gameTime, int creepScore)
{
    const nlohmann::json player{{"summonerName", "Nachtfalke#EUW"},
                                {"riotIdGameName", "Nachtfalke"},
                                {"riotIdTagLine", "EUW"},
                                {"championName", "Lee Sin"},
                                {"team", "ORDER"},
                                {"position", "JUNGLE"},
                                {"level", 9},
                                {"scores", {{"kills", 3}, {"deaths", 1}, {"assists", 2}, {"creepScore", creepScore}}}};
    return nlohmann::json{{"activePlayer", {{"summonerName", "Nachtfalke#EUW"}, {"currentGold", 500.0}}},
                          {"allPlayers", nlohmann::json::array({player})},
                          {"events", {{"Events", nlohmann::json::array()}}},
                          {"gameData", {{"gameMode", "CLASSIC"}, {"gameTime", gameTime}}}}
        .dump();
}

class LumarokAppGamePresence : public VirtualTimeTest {
protected:
    LumarokAppGamePresence() : VirtualTimeTest(8)
    {
        lcu.onGet("/lol-summoner/v1/current-summoner", FakeLeagueClient::fixture("current-summoner.json"));
        lcu.onGet("/lol-gameflow/v1/gameflow-phase", FakeLeagueClient::json("\"InProgress\""));
        lcu.onGet("/lol-gameflow/v1/session",
                  FakeLeagueClient::json(R"({"phase":"InProgress","gameData":{"queue":{"id":420,"type":"RANKED_SOLO_5x5"}}})"));
        lcu.writeLockfile(testsupport::fakeLockfilePath(folder.path()));

        // The last real game's summary is on disk.
        MatchGameSummary last;
        last.id = QUuid::createUuid();
        last.championName = QString("Ahri");
        last.creepScore = 240;
        last.kills = 9;
        summaries->store.save(last);
        lastSummaryBytes = summaries->fileBytes();
        EXPECT_FALSE(lastSummaryBytes.isEmpty());
    }

    ~LumarokAppGamePresence() override
    {
        app.reset();
        runner.waitForDone();
        QCoreApplication::processEvents();
        AppPreferencesStore().save({});
    }

    // `overlayFakes`: the overlay coordinator over a recording window manager and hot-key
    // service, a layout store in memory and virtual time.
    void launch(bool autoStart, bool overlayFakes = false)
    {
        AppPreferences preferences;
        preferences.autoStartEnabled = autoStart;
        AppPreferencesStore().save(preferences);
        app = std::make_unique<LumarokApp>(
            QStringList{"lumarok"},
            [this] {
                RiotGameDataCoordinator::Collaborators c;
                c.sdk = &sdk;
                c.sessionStore = std::make_shared<FakeSessionStore>();
                c.matchSummaryStore = summaries;
                c.itemPriceCatalog = std::make_shared<LeagueItemPriceCatalog>(
                    [](const vedaziv::CancelToken&) { return vedaziv::RiotDataDragonSnapshot{}; }, runner);
                c.runningApplications = applications;
                c.connectLCU = [this](const vedaziv::CancelToken& cancel) {
                    return testsupport::connectToFake(folder.path(), lcu, cancel);
                };
                c.jungleVisionEnabled = [] { return false; };
                c.scheduler = &scheduler;
                c.runner = &runner;
                return std::make_unique<RiotGameDataCoordinator>(std::move(c));
            },
            LumarokApp::ChampSelectSeams{&sdk, &scheduler, &runner}, nullptr,
            [this]() -> std::unique_ptr<GameProcessMonitorProtocol> {
                return std::make_unique<GameProcessMonitor>(
                    GameProcessMonitor::Collaborators{applications, &sdk, &scheduler, &runner});
            },
            overlayFakes ? LumarokApp::OverlayFactory([this](RiotGameDataCoordinator* hub,
                                                             std::shared_ptr<GameProcessMonitorProtocol> monitor,
                                                             QQmlEngine&) {
                OverlayCoordinator::Collaborators c;
                auto manager = std::make_unique<testsupport::FakeWindowManager>();
                overlayWindows = manager.get();
                c.windowManager = std::move(manager);
                c.layoutStore = std::make_shared<testsupport::MemoryLayoutStore>();
                c.hotkeyService = overlayHotkeys;
                c.gameMonitor = std::move(monitor);
                c.preferencesStore = std::make_shared<AppPreferencesStore>();
                c.scheduler = &scheduler;
                return std::make_unique<OverlayCoordinator>(std::move(c), hub);
            })
                         : LumarokApp::OverlayFactory());
        ASSERT_TRUE(app->showMainWindow());
        ASSERT_TRUE(app->isMainShellShown());
    }

    RiotGameDataCoordinator& hub() { return *app->riotGameDataCoordinator(); }
    bool polling() { return hub().liveClientHealthMonitor().hasLoopTask(); }
    void gameRuns()
    {
        applications->setGameRunning(true);
        live.setAnswer("liveclientdata/allgamedata", {200, frame(900, 120)});
    }
    void switchLanguage()
    {
        const QString other = app->localeManager()->resolvedLocale() == "de" ? "english" : "german";
        app->localeManager()->chooseLanguage(other);
    }

    testsupport::TemporaryFolder folder;
    FakeLeagueClient lcu;
    testsupport::FakeLiveClient live;
    vedaziv::RiotGameSDK sdk{testsupport::facadeConfiguration(folder.path(), {&lcu, &live})};
    std::shared_ptr<CountingSummaryStore> summaries =
        std::make_shared<CountingSummaryStore>(QString::fromStdString((folder.path() / "support").string()));
    QByteArray lastSummaryBytes;
    std::shared_ptr<FakeApplications> applications = std::make_shared<FakeApplications>();
    testsupport::FakeWindowManager* overlayWindows = nullptr;
    std::shared_ptr<testsupport::FakeOverlayHotkeyService> overlayHotkeys =
        std::make_shared<testsupport::FakeOverlayHotkeyService>();
    std::unique_ptr<LumarokApp> app;
};

} // namespace

TEST_F(LumarokAppGamePresence, LaunchedMidGameItPollsAndWritesNoSummary)
{
    for (const bool autoStart : {true, false}) {
        SCOPED_TRACE(autoStart);
        gameRuns();
        launch(autoStart);
        advance(10s);
        EXPECT_EQ(app->gameProcessMonitor().isGameRunning(), autoStart);
        EXPECT_TRUE(polling());
        EXPECT_TRUE(hub().inGameStats().isActive);
        EXPECT_EQ(hub().inGameStats().creepScore, 120);
        EXPECT_EQ(summaries->saves, 0);
        EXPECT_EQ(summaries->fileBytes(), lastSummaryBytes);

        // A new language rebuilds the main shell: the hub stops and starts, and polls on.
        switchLanguage();
        EXPECT_TRUE(polling());
        advance(10s);
        EXPECT_TRUE(polling());
        EXPECT_EQ(summaries->saves, 0);
        EXPECT_EQ(summaries->fileBytes(), lastSummaryBytes);
        app->localeManager()->chooseLanguage("automatic");
        app.reset();
        settle();
    }
}

TEST_F(LumarokAppGamePresence, TheGameEndingWritesTheSummaryOnce)
{
    gameRuns();
    launch(true);
    advance(10s);
    ASSERT_TRUE(app->gameProcessMonitor().isGameRunning());
    live.setAnswer("liveclientdata/allgamedata", {200, frame(1500, 210)});
    advance(2s);

    // The game process and its port go away; both the hub's tick and the monitor see it.
    applications->setGameRunning(false);
    live.stop();
    advance(20s);
    EXPECT_FALSE(app->gameProcessMonitor().isGameRunning());
    EXPECT_FALSE(polling());
    EXPECT_EQ(summaries->saves, 1);
    const auto stored = summaries->store.load();
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->creepScore, 210);
    advance(20s);
    EXPECT_EQ(summaries->saves, 1);
}

TEST_F(LumarokAppGamePresence, TheHubsGameRunningFlagFollowsTheMonitor)
{
    // The game's process is not recognised here, but its Live Client answers: only the
    // monitor knows the game runs.
    live.setAnswer("liveclientdata/allgamedata", {200, frame(300, 30)});
    launch(true);
    advance(4s);
    EXPECT_FALSE(hub().isInGameProcessRunning());
    EXPECT_TRUE(app->overlayCoordinator()->isGameRunning());
    EXPECT_TRUE(polling());

    // Its Live Client goes: after the third failed probe the hub stops polling.
    live.stop();
    advance(6s);
    EXPECT_FALSE(app->overlayCoordinator()->isGameRunning());
    EXPECT_FALSE(polling());
}

TEST_F(LumarokAppGamePresence, TheOverlayStartsWithTheGameAndStopsWhenTheHubSeesItsProcessEnd)
{
    gameRuns();
    launch(true, true);
    auto& overlay = *app->overlayCoordinator();
    // Before the overlay shows, the application's hot-key refresh registers none of its keys.
    ASSERT_FALSE(overlay.isOverlayVisible());
    const int hiddenRegistrations = overlayHotkeys->registrations;
    app->refreshHotkeys();
    EXPECT_EQ(overlayHotkeys->registrations, hiddenRegistrations);
    advance(10s);
    ASSERT_TRUE(overlay.isGameRunning());
    EXPECT_TRUE(overlay.isOverlayVisible());
    EXPECT_EQ(overlayWindows->presents, 1);
    EXPECT_TRUE(hub().isInGameProcessRunning());

    // Permissions changed: the visible overlay registers its keys again.
    const int registrations = overlayHotkeys->registrations;
    emit app->hotkeyRefreshRequested();
    EXPECT_EQ(overlayHotkeys->registrations, registrations + 1);
    // The application's hot-key refresh (the dashboard's permission check) does the same, once.
    app->refreshHotkeys();
    EXPECT_EQ(overlayHotkeys->registrations, registrations + 2);

    // A new language starts the visible overlay again.
    switchLanguage();
    advance(1s);
    EXPECT_EQ(overlayWindows->presents, 2);
    app->localeManager()->chooseLanguage("automatic");
    advance(1s);

    // The game's process ends while its Live Client still answers: the overlay's monitor
    // still counts the game, the hub's process flag turns false and stops the overlay.
    applications->setGameRunning(false);
    advance(6s);
    EXPECT_FALSE(hub().isInGameProcessRunning());
    EXPECT_TRUE(overlay.isGameRunning());
    EXPECT_FALSE(overlay.isOverlayVisible());
    EXPECT_EQ(overlayWindows->hides, 1);
    EXPECT_EQ(overlayHotkeys->unregistrations, 1);
}

// A new language starts the visible overlay again as the user left it: in edit mode, its
// new panel in edit mode; in play mode, in play mode.
TEST_F(LumarokAppGamePresence, ANewLanguageKeepsTheOverlaysInteractionMode)
{
    using lumarok::OverlayInteractionMode;
    gameRuns();
    launch(true, true);
    auto& overlay = *app->overlayCoordinator();
    advance(10s);
    ASSERT_TRUE(overlay.isOverlayVisible());
    for (const OverlayInteractionMode mode : {OverlayInteractionMode::edit, OverlayInteractionMode::play}) {
        SCOPED_TRACE(std::string(lumarok::toString(mode)));
        if (overlay.interactionMode() != mode)
            overlay.toggleEditMode();
        const int presents = overlayWindows->presents;
        switchLanguage();
        advance(1s);
        ASSERT_EQ(overlayWindows->presents, presents + 1);
        EXPECT_EQ(overlayWindows->presentedInteraction, mode);
        EXPECT_EQ(overlay.interactionMode(), mode);
        EXPECT_TRUE(overlay.isOverlayVisible());
    }
}

TEST_F(LumarokAppGamePresence, ALinkWhileTheGameRunsIsRefusedByTheImport)
{
    gameRuns();
    launch(true);
    advance(4s);
    ASSERT_TRUE(hub().isInGameProcessRunning());
    auto& tft = *app->tftCompCoordinator();
    app->receiveLink("lumarok://import?id=b1");
    // Handed over after the current event, with the flag as it is then.
    EXPECT_EQ(tft.importState(), LumarokAsyncUIState::idle());
    QCoreApplication::processEvents();
    EXPECT_EQ(tft.importState(), LumarokAsyncUIState::failed("tft.import.error.in_game"));
}

TEST_F(LumarokAppGamePresence, TheLeagueClientIsAskedForTheProfileOncePerProbe)
{
    lcu.onGet("/riotclient/region-locale", FakeLeagueClient::json(R"({"region":"EUW","locale":"de_DE"})"));
    gameRuns();
    launch(true, true);
    advance(120s);
    ASSERT_TRUE(app->overlayCoordinator()->isOverlayVisible());
    ASSERT_TRUE(hub().inGameStats().isActive);

    std::map<std::string, int> requests;
    for (const auto& path : lcu.requestedPaths())
        ++requests[path];
    // The health monitor's probe every 20 s from the start, and one each for the explicit
    // events of this run: the application becoming active and the overlay's start.
    const int probes = 120 / 20 + 1 + 2;
    for (const std::string path :
         {"/lol-summoner/v1/current-summoner", "/lol-summoner/v1/current-summoner/summoner-profile",
          "/lol-ranked/v1/current-ranked-stats", "/lol-ranked/v1/ranked-stats/5d1a8c0e-3f6b-5a52-9b7e-1c2f3a4b5c6d",
          "/riotclient/region-locale"}) {
        EXPECT_GE(requests[path], 120 / 20) << path;
        EXPECT_LE(requests[path], probes) << path;
    }
    // The platform is known from the region, so the two other platform sources stay quiet.
    EXPECT_EQ(requests["/lol-login/v1/session"], 0);
    EXPECT_EQ(requests["/lol-platform-config/v1/initial-configuration"], 0);
    // The gameflow phase: the presence tick every 2 s; each probe's connection, its game
    // mode and the presence poll it starts.
    EXPECT_LE(requests["/lol-gameflow/v1/gameflow-phase"], 120 / 2 + 1 + 3 * probes);
}
