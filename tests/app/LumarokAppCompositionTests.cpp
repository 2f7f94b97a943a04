// The composition root with every coordinator it builds replaced through its factories:
// the order of construction, which objects are shared, that construction starts nothing
// beyond its listed side effects, and the main window's handlers as a table of events and
// the calls they make.

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QMetaObject>
#include <QQmlContext>
#include <QQuickWindow>
#include <gtest/gtest.h>

#include "app/LumarokApp.h"
#include "app/core/AppPreferences.h"
#include "app/core/RecordingSettings.h"
#include "app/update/AppUpdateClients.h"
#include "tests/app/LumarokAppTestSupport.h"
#include "tests/app/hub/HubTestFixture.h"
#include "tests/support/FakeOverlay.h"

using namespace lumarok;
using namespace std::chrono_literals;
using Calls = std::vector<std::string>;

namespace {

// The overlay's panel and hot keys, writing what they are asked into the test's log.
class LoggingPanels final : public OverlayWindowManagerProtocol {
public:
    explicit LoggingPanels(Calls& log) : log_(log) {}
    void present(OverlayCoordinator&, RiotGameDataCoordinator*) override
    {
        shown_ = true;
        log_.push_back("overlay shown");
    }
    void hide() override
    {
        shown_ = false;
        log_.push_back("overlay hidden");
    }
    // The mode, hold and content calls leave no entry, so the expected logs list only showing and
    // hiding for the panel.
    void setInteractionMode(OverlayInteractionMode) override {}
    void setInteractHeld(bool) override {}
    void setContentHidden(bool) override {}
    bool isVisible() const override { return shown_; }

private:
    Calls& log_;
    bool shown_ = false;
};

class LoggingOverlayKeys final : public OverlayHotkeyServiceProtocol {
public:
    explicit LoggingOverlayKeys(Calls& log) : log_(log) {}
    void registerHotkeys(const OverlayHotkeyBinding&, const std::optional<OverlayHotkeyBinding>&) override
    {
        log_.push_back("overlay keys");
    }
    // Silent like the panel's mode calls: a step that drops the overlay's keys shows nothing in
    // the log.
    void unregister() override {}
    bool isEditGrabRefusedByOtherProgram() const override { return false; }

private:
    Calls& log_;
};

class LoggingRecordingKeys final : public RecordingHotkeyServiceProtocol {
public:
    explicit LoggingRecordingKeys(Calls& log) : log_(log) {}
    void registerHotkeys(const RecordingSettings& settings) override
    {
        // The call arrives even when recording is switched off, so the entry says which of the two
        // it was.
        log_.push_back(settings.isEnabled ? "recording keys" : "recording keys (off)");
    }
    void unregister() override {}
    RecordingHotkeyGrabs grabs() const override { return {}; }

private:
    Calls& log_;
};

// Fails each request at once, so an update check that does start ends in an error without touching
// the network.
class UnreachableFeed final : public AppUpdateManifestFetching {
public:
    AppUpdateManifest fetchLatestManifest(const vedaziv::CancelToken&) override { throw std::runtime_error("offline"); }
    std::filesystem::path downloadArtifact(const AppUpdateManifest&, const vedaziv::CancelToken&) override
    {
        throw std::runtime_error("offline");
    }
};

// Builds a LumarokApp from factories that note their names in built, while the fakes they hand
// over write into log. Both lists, the scheduler and the runner belong to the fixture and are used
// by the app through references and pointers, so the app has to be destroyed before them.
class Composition : public testing::Test {
protected:
    Composition()
    {
        // Saved preferences outlast a single app object, so each test begins from the defaults.
        AppPreferencesStore().save({});
        // A champion select query fails as if no League client were there.
        champSelectSdk.set<vedaziv::ChampSelectSession>(champSelectSdk.champSelectSession,
                                                        []() -> vedaziv::ChampSelectSession {
                                                            throw std::runtime_error("kein Client");
                                                        });
        updateSession->token = "tok";
    }
    ~Composition() override
    {
        // The app goes first. What it left queued then runs while the log and the fakes are still
        // alive, and the stores are reset last, when no app is left to write to them.
        app.reset();
        settle();
        AppPreferencesStore().save({});
        RecordingSettingsStore().save({});
    }

    // The lambdas capture the fixture and run when LumarokApp calls them, not here, so built ends
    // up holding the app's own order of construction.
    LumarokApp::Factories factories()
    {
        LumarokApp::Factories f;
        f.hub = [this] {
            built.push_back("hub");
            // The first pair of parentheses fetches the factory, the second one builds the hub.
            return quiet.factory()();
        };
        f.tftComp = [this] {
            built.push_back("tft");
            return std::make_unique<TftCompImportCoordinator>(TftCompImportCoordinator::Collaborators{});
        };
        f.gameMonitor = [this]() -> std::unique_ptr<GameProcessMonitorProtocol> {
            built.push_back("game monitor");
            auto monitor = std::make_unique<testsupport::FakeGameMonitor>();
            // The raw pointer is taken before ownership moves to the app. It lets a test report a
            // game or read the started flag, and it dangles once the app is gone.
            gameMonitor = monitor.get();
            return monitor;
        };
        f.overlay = [this](RiotGameDataCoordinator* hub, std::shared_ptr<GameProcessMonitorProtocol> monitor,
                           QQmlEngine&) {
            built.push_back("overlay");
            overlayHub = hub;
            OverlayCoordinator::Collaborators c;
            c.windowManager = std::make_unique<LoggingPanels>(log);
            c.layoutStore = std::make_shared<testsupport::MemoryLayoutStore>();
            c.hotkeyService = std::make_shared<LoggingOverlayKeys>(log);
            // This is the object the game monitor factory returned, handed on by the app. Through
            // it a report on gameMonitor reaches the overlay coordinator.
            c.gameMonitor = std::move(monitor);
            c.preferencesStore = std::make_shared<AppPreferencesStore>();
            c.scheduler = &quiet.scheduler;
            return std::make_unique<OverlayCoordinator>(std::move(c), hub);
        };
        f.recording = [this] {
            built.push_back("recording");
            // The fixture keeps a share, so a test can read the reserved combinations the
            // coordinator sets on it.
            recordingKeys = std::make_shared<LoggingRecordingKeys>(log);
            return std::make_unique<RecordingCoordinator>(std::make_unique<RecordingSettingsStore>(),
                                                          std::make_unique<GameRecordingService>(), recordingKeys);
        };
        f.champSelect = [this](ChampSelectImportCoordinator::Collaborators c) {
            built.push_back("champion select");
            // Copied before the move, so the tests can compare the very objects champion select
            // was given.
            champSelectGiven = c;
            return std::make_unique<ChampSelectImportCoordinator>(std::move(c));
        };
        f.champSelectSeams = {&champSelectSdk, &quiet.scheduler, &quiet.runner};
        f.update = [this] {
            built.push_back("update");
            AppUpdateCoordinator::Environment e;
            e.sessionStore = updateSession;
            e.backend = {"https://127.0.0.1:9", nullptr};
            // Made on the runner: the entry is written on the main thread.
            e.makeClient = [this] {
                // The entry appears only once the main thread handles its events, so a test must
                // settle before it compares the log.
                QMetaObject::invokeMethod(
                    QCoreApplication::instance(), [this] { log.push_back("update check"); }, Qt::QueuedConnection);
                return std::make_shared<UnreachableFeed>();
            };
            e.bundle = {"1.0.0", "57"};
            e.system = {2, 36, 0};
            e.locale = [] { return QStringLiteral("en"); };
            e.runner = &quiet.runner;
            return std::make_unique<AppUpdateCoordinator>(std::move(e));
        };
        return f;
    }

    // The new app is built before the assignment destroys an old one. A test that launches twice
    // therefore resets app first, or two would exist at once.
    void launch(QStringList arguments = {"lumarok"}) { app = std::make_unique<LumarokApp>(arguments, factories()); }
    // Several rounds, because work finished in one round can queue more for the next.
    void settle()
    {
        for (int round = 0; round < 5; ++round)
            quiet.probes();
    }
    RiotGameDataCoordinator& hub() { return *app->riotGameDataCoordinator(); }
    // Running means both the presence timer and the League client health loop; with either one
    // gone, the hub counts as stopped.
    bool hubRunning() { return hub().hasInGamePresenceTimer() && hub().lcuHealthMonitor().hasLoopTask(); }
    bool liveClientPolling() { return hub().liveClientHealthMonitor().hasLoopTask(); }

    apptest::QuietHub quiet;
    testsupport::FakeRiotGameSDK champSelectSdk;
    std::shared_ptr<hubtest::FakeSessionStore> updateSession = std::make_shared<hubtest::FakeSessionStore>();
    Calls built;
    Calls log;
    testsupport::FakeGameMonitor* gameMonitor = nullptr;
    RiotGameDataCoordinator* overlayHub = nullptr;
    std::shared_ptr<LoggingRecordingKeys> recordingKeys;
    ChampSelectImportCoordinator::Collaborators champSelectGiven;
    // Declared last and so destroyed first, ahead of the fakes and logs it refers to.
    std::unique_ptr<LumarokApp> app;
};

} // namespace

// The recording keys are told the overlay's edit and hold keys, and each change of them,
// so a combination stored for both serves the overlay alone.
TEST_F(Composition, TheRecordingKeysAreToldTheOverlaysKeys)
{
    launch();
    ASSERT_TRUE(recordingKeys);
    // Reads the list anew on each call, so the check after the change sees the current keys.
    const auto reserved = [this] {
        std::vector<std::pair<int, std::uint64_t>> keys;
        for (const StoredKeyCombination& key : recordingKeys->reservedCombinations)
            keys.emplace_back(key.keyCode, key.modifiers);
        return keys;
    };
    const OverlayConfiguration& overlay = app->overlayCoordinator()->configuration();
    // The order matters: the edit key comes first, then the key for visibility. The last check
    // relies on it when it looks at the front entry.
    EXPECT_EQ(reserved(), (std::vector<std::pair<int, std::uint64_t>>{
                              {overlay.hotkeyKeyCode, overlay.hotkeyModifiers},
                              {overlay.visibilityHotkeyKeyCode, overlay.visibilityHotkeyModifiers}}));
    app->overlayCoordinator()->setEditHotkey(RecordingSettings::keyCodeR, 0x20000);
    // Nothing settles in between, so the new key has to reach the recording keys within the
    // setEditHotkey call itself.
    EXPECT_EQ(reserved().front(), (std::pair<int, std::uint64_t>{RecordingSettings::keyCodeR, 0x20000}));
}

TEST_F(Composition, BuildsInOrderSharesOneOfEachAndStartsOnlyTheListedSideEffects)
{
    // autoStart decides whether the game monitor is started, recordingKeys which of the two log
    // entries appears. The other expectations are the same for both cases.
    const struct {
        bool autoStart;
        bool recordingKeys;
        Calls sideEffects;
    } cases[] = {
        {false, false, {"recording keys (off)"}},
        {true, true, {"recording keys"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.autoStart);
        AppPreferences preferences;
        preferences.autoStartEnabled = c.autoStart;
        // Both stores are written before launch, because the checks expect the app to pick the
        // settings up while it is being built.
        AppPreferencesStore().save(preferences);
        RecordingSettings recording;
        recording.isEnabled = c.recordingKeys;
        RecordingSettingsStore().save(recording);
        // The fixture lives through both cases, so entries of the first would otherwise count in
        // the second.
        built.clear();
        log.clear();
        launch();

        EXPECT_EQ(built, (Calls{"hub", "tft", "game monitor", "overlay", "recording", "champion select", "update"}));
        // One hub: the overlay's, the shell's and the one whose profile champion select reads.
        EXPECT_EQ(overlayHub, &hub());
        EXPECT_EQ(app->overlayCoordinator()->riotGameDataCoordinator(), &hub());
        EXPECT_EQ(app->shellServices().hub, &hub());
        // Calls the provider instead of only checking that it is set: the hub has not connected
        // yet, so there is no summoner id to give.
        EXPECT_FALSE(champSelectGiven.summonerIdProvider());
        // One TFT coordinator, the overlay's too.
        EXPECT_EQ(app->overlayCoordinator()->tftCompImportCoordinator(), app->tftCompCoordinator());
        // Champion select: the hub's catalog, the one build store and write queue.
        EXPECT_EQ(champSelectGiven.assets, hub().itemPriceCatalog());
        EXPECT_EQ(champSelectGiven.buildStore, app->leagueBuildStore());
        EXPECT_EQ(champSelectGiven.writeQueue, app->leagueClientWriteQueue());
        EXPECT_NE(champSelectGiven.preferencesStore, nullptr);
        // The shell's eight collaborators are these objects.
        QQmlContext& context = *app->engine().rootContext();
        // Context properties are found by name at run time, so the compiler cannot catch a renamed
        // one. A missing name yields a null object here and fails the comparison as well.
        const std::pair<const char*, QObject*> shellObjects[] = {
            {"overlayCoordinator", app->overlayCoordinator()},
            {"permissionMonitor", app->permissionMonitor()},
            {"recordingCoordinator", app->recordingCoordinator()},
            {"localeManager", app->localeManager()},
            {"riotGameDataCoordinator", &hub()},
            {"champSelectCoordinator", app->champSelectCoordinator()},
            {"tftCompCoordinator", app->tftCompCoordinator()},
            {"updateCoordinator", app->updateCoordinator()},
        };
        for (const auto& [name, object] : shellObjects)
            EXPECT_EQ(context.contextProperty(QString::fromLatin1(name)).value<QObject*>(), object) << name;

        // Started: the overlay's game monitor with auto-start, and the recording keys'
        // registration (which registers nothing when they are off). Nothing else.
        settle();
        // The settle before this lets queued work run, so a start that is merely delayed would
        // show up in these checks too.
        EXPECT_EQ(gameMonitor->started, c.autoStart);
        EXPECT_EQ(log, c.sideEffects);
        EXPECT_FALSE(hubRunning());
        EXPECT_EQ(quiet.connects, 0);
        EXPECT_FALSE(app->permissionMonitor()->isMonitoring());
        EXPECT_FALSE(app->permissionSetupCoordinator()->isPresented());
        EXPECT_FALSE(app->permissionSetupCoordinator()->isPolling());
        EXPECT_FALSE(app->champSelectCoordinator()->isPolling());
        EXPECT_EQ(app->updateCoordinator()->currentPhase().kind, AppUpdateCoordinator::Phase::Kind::idle);
        // The old app must be gone before the next case saves its settings and builds another.
        app.reset();
        settle();
    }
}

// All steps run on one app, and each begins in the state the previous one left. The rows therefore
// cannot be reordered or removed on their own: the second closing of the setup, for example,
// expects no update check because the first already made one.
TEST_F(Composition, TheHandlersAsATableOfEventsAndCalls)
{
    // The window comes up with the permission setup over the shell.
    launch({"lumarok", "-PermissionSetup"});
    log.clear();
    // Picks whichever language is not in use, so the step is a real change whatever language the
    // machine resolves to.
    const auto otherLanguage = [this] { return app->localeManager()->resolvedLocale() == "de" ? "english" : "german"; };
    // The calls and the probes count only what happens during the step, while the two flags
    // describe the state after it.
    const struct {
        const char* event;
        std::function<void()> happen;
        Calls calls;
        bool hubRunning;
        int probes; // League client probes the step asked for
        // Needs both a running hub and a game. It turns true with the game flag, drops while the
        // reopened setup stops the hub, returns when the setup closes because the game still runs,
        // and ends when the flag turns false.
        bool liveClientPolling;
    } steps[] = {
        {"the window content appears under the setup", [&] { ASSERT_TRUE(app->showMainWindow()); }, {}, false, 0, false},
        {"the app becomes active under the setup", [&] { app->applicationStateChanged(Qt::ApplicationActive); }, {},
         false, 0, false},
        {"the setup closes: hot keys, then the shell appears",
         [&] { app->permissionSetupCoordinator()->postpone(); }, {"recording keys", "update check"}, true, 1, false},
        {"the overlay's game flag turns true", [&] { gameMonitor->report(true); }, {}, true, 0, true},
        {"the user starts the overlay (it registers its keys)",
         [&] { app->overlayCoordinator()->launchOverlay(QString()); }, {"overlay shown", "overlay keys"}, true, 1, true},
        {"the permissions change: the overlay's keys, then the recording keys", [&] { app->refreshHotkeys(); },
         {"overlay keys", "recording keys"}, true, 0, true},
        {"the app becomes active", [&] { app->applicationStateChanged(Qt::ApplicationActive); }, {}, true, 1, true},
        {"the app becomes inactive", [&] { app->applicationStateChanged(Qt::ApplicationInactive); }, {}, true, 0, true},
        {"the language changes: the overlay reloads, the hub restarts",
         [&] { app->localeManager()->chooseLanguage(otherLanguage()); }, {"overlay shown", "overlay keys"}, true, 2,
         true},
        {"the setup opens over the shell: the hub stops, no hot-key refresh",
         [&] { app->permissionSetupCoordinator()->presentIfNeeded(true, *app->permissionMonitor()); }, {}, false, 0,
         false},
        {"the setup closes again: hot keys, the hub runs on with the game, no second update check",
         [&] { app->permissionSetupCoordinator()->postpone(); }, {"overlay keys", "recording keys"}, true, 1, true},
        {"the overlay's game flag turns false (the overlay hides itself)", [&] { gameMonitor->report(false); },
         {"overlay hidden"}, true, 0, false},
        {"the window content goes", [&] { app->mainWindow()->hide(); }, {}, false, 0, false},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.event);
        // Cleared before the settle, so a call arriving late from the step before still shows up
        // and fails this one.
        log.clear();
        settle();
        // Taken after the settle, so only probes caused by this step enter the difference.
        const int probesBefore = quiet.connects;
        // An ASSERT inside a step leaves only that lambda; the comparisons below and the later
        // steps still run.
        step.happen();
        settle();
        EXPECT_EQ(log, step.calls);
        EXPECT_EQ(hubRunning(), step.hubRunning);
        EXPECT_EQ(quiet.connects - probesBefore, step.probes);
        EXPECT_EQ(liveClientPolling(), step.liveClientPolling);
    }
    // With the window content gone, the permission monitor has to be at rest again as well.
    EXPECT_FALSE(app->permissionMonitor()->isMonitoring());
    // Undoes the language step, so its choice does not carry over into a later test.
    app->localeManager()->chooseLanguage("automatic");
}
