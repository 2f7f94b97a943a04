/*
 * Builds the whole application object in the test process and checks what it connects: window,
 * permission setup, language, hub, champ select, TFT library and recording. The hub comes from a
 * factory whose League client is away, and time moves only when a test runs the scheduler.
 * Background work is made visible by draining the runner and then the event loop, which probes()
 * does before it returns its running total. The fakes are declared before the application, so they
 * outlive it. Preferences and the TFT store outlive both, so tests that depend on them or change
 * them reset them.
 */
#include <QPointer>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickWindow>
#include <QUuid>

#include <gtest/gtest.h>

#include "app/core/AppPreferences.h"
#include "VedaZiv/Support/Log.h"
#include "app/LumarokApp.h"
#include "app/tft/TftSetBuilderCoordinator.h"
#include "app/core/log/LumarokLogExporter.h"
#include "app/core/permissions/LumarokPermissionSetupCoordinator.h"
#include "app/core/permissions/PermissionStatusMonitor.h"
#include "app/core/async/ManualScheduler.h"
#include "app/tft/TftCompStore.h"
#include "tests/app/LumarokAppTestSupport.h"
#include "tests/support/FakeRiotGameSDK.h"

using lumarok::LumarokApp;

using lumarok::apptest::QuietHub;

// The flag is matched as a whole argument, case included, at any position: it counts in first
// place too, while one more dash or a trailing X makes it a different argument.
TEST(LumarokApp, PermissionSetupFlagNeedsTheWholeArgument)
{
    const struct {
        QStringList arguments;
        bool expected;
    } cases[] = {
        {{"lumarok"}, false},
        {{"lumarok", "-PermissionSetup"}, true},
        {{"-PermissionSetup", "lumarok"}, true},
        {{"lumarok", "--PermissionSetup"}, false},
        {{"lumarok", "-PermissionSetupX"}, false},
        {{"lumarok", "-permissionsetup"}, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LumarokApp::argumentsRequestPermissionSetup(c.arguments), c.expected) << c.arguments.join(' ').toStdString();
        QuietHub hub;
        // The application is a temporary that ends with this statement, before the hub whose parts
        // it uses. Its constructor must come to the same answer as the static function.
        EXPECT_EQ(LumarokApp(c.arguments, hub.factory()).launchedForPermissionSetup(), c.expected);
    }
}

TEST(LumarokApp, TheLogExportHoldsWhatTheStartLogged)
{
    // The hub is built early in the application's construction; what it logs reaches the
    // exported "session.log".
    QuietHub hub;
    // The fresh UUID keeps a line logged by an earlier test or run from satisfying the search.
    const std::string marker = "Startzeile " + QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
    LumarokApp app({"lumarok"}, [&] {
        vedaziv::log::logger("quillmore.Lumarok", "LumarokApp")->info(marker);
        // The first call makes the factory, the second builds the hub, so the marker is logged
        // just before the hub exists.
        return hub.factory()();
    });
    EXPECT_NE(lumarok::LumarokLogExporter().sessionLogText().find(marker), std::string::npos);
}

TEST(LumarokApp, ShowsOneMainWindowOfAtLeast1024By622)
{
    QuietHub hub;
    LumarokApp app({"lumarok"}, hub.factory());
    ASSERT_TRUE(app.showMainWindow());
    QQuickWindow* window = app.mainWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    // The window opens at its minimum size, so it can be made larger but not smaller.
    EXPECT_EQ(window->size(), QSize(1024, 622));
    EXPECT_EQ(window->minimumSize(), QSize(1024, 622));
    EXPECT_EQ(app.engine().rootObjects().size(), 1);
}

TEST(LumarokApp, WindowContentDrivesPermissionMonitoringAndSetup)
{
    using lumarok::AppPreferencesStore;
    for (const bool forced : {false, true}) {
        SCOPED_TRACE(forced);
        // The unforced round records the setup as done; without this reset the forced round would
        // start from that record.
        AppPreferencesStore().save({});
        QuietHub hub;
        LumarokApp app(forced ? QStringList{"lumarok", "-PermissionSetup"} : QStringList{"lumarok"}, hub.factory());
        int hotkeyRefreshes = 0;
        QObject::connect(&app, &LumarokApp::hotkeyRefreshRequested, [&] { ++hotkeyRefreshes; });
        // Building the application does not start the monitoring; showing the window does, and
        // hiding it ends it.
        EXPECT_FALSE(app.permissionMonitor()->isMonitoring());

        ASSERT_TRUE(app.showMainWindow());
        EXPECT_TRUE(app.permissionMonitor()->isMonitoring());
        // This session grants every permission: the setup shows only when asked for,
        // and an unforced start records it as done.
        EXPECT_EQ(app.permissionSetupCoordinator()->isPresented(), forced);
        EXPECT_EQ(AppPreferencesStore().load().permissionSetupCompleted, !forced);

        app.permissionSetupCoordinator()->startPolling(*app.permissionMonitor());
        app.permissionSetupCoordinator()->postpone();
        // Postponing asks for the hotkeys again only if the setup was on show. The unforced round
        // has nothing to close, so its count stays 0.
        EXPECT_EQ(hotkeyRefreshes, forced ? 1 : 0);

        // Polling is started anew so that hiding the window has something to stop.
        app.permissionSetupCoordinator()->startPolling(*app.permissionMonitor());
        app.mainWindow()->hide();
        EXPECT_FALSE(app.permissionMonitor()->isMonitoring());
        EXPECT_FALSE(app.permissionSetupCoordinator()->isPolling());
    }
}

TEST(LumarokApp, ALanguageChangeKeepsTheWindowContentAndItsShell)
{
    QuietHub hub;
    LumarokApp app({"lumarok"}, hub.factory());
    ASSERT_TRUE(app.showMainWindow());
    auto* content = app.mainWindow()->findChild<QQuickItem*>("windowContent");
    ASSERT_NE(content, nullptr);
    // The loaded item is compared by address: the same object after the change means that the
    // shell was kept, not rebuilt with equal content.
    QObject* before = content->property("item").value<QObject*>();
    ASSERT_NE(before, nullptr);
    auto* pageLoader = app.mainWindow()->findChild<QQuickItem*>("pageLoader");
    ASSERT_NE(pageLoader, nullptr);
    // The QPointer turns null when the page is destroyed. A plain pointer would dangle, and a new
    // page could even get the same address.
    QPointer<QObject> pageBefore = pageLoader->property("item").value<QObject*>();
    ASSERT_FALSE(pageBefore.isNull());

    // The language has to differ from the one in force, or nothing would change: "de" leads to
    // English, anything else to German.
    const QString other = app.localeManager()->resolvedLocale() == "de" ? "english" : "german";
    app.localeManager()->chooseLanguage(other);
    // Objects released with deleteLater() go only when their DeferredDelete event is delivered,
    // and no event loop runs here to do it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(content->property("item").value<QObject*>(), before);
    // Only the page is built anew, in the new language.
    EXPECT_TRUE(pageBefore.isNull());
    EXPECT_NE(pageLoader->property("item").value<QObject*>(), nullptr);
    // The choice outlives this application object, and a later test expects to start with the
    // automatic language.
    app.localeManager()->chooseLanguage("automatic");
}

// Qt's own texts (the save dialog's labels) follow the application's language, whatever
// the system's.
TEST(LumarokApp, QtsOwnTextsFollowTheAppsLanguage)
{
    QuietHub hub;
    LumarokApp app({"lumarok"}, hub.factory());
    const auto shown = [] {
        for (int round = 0; round < 20; ++round) {
            // This is the shared runner, not the hub's. Waiting and delivering events take turns
            // because a delivered result may start further work.
            lumarok::BackgroundRunner::shared().waitForDone();
            QCoreApplication::processEvents();
        }
        return QCoreApplication::translate("FileDialog", "File name");
    };
    // "File name" is also the source text, so the English row shows that the German translation is
    // gone. German comes a second time to show that switching back works.
    for (const auto& [language, text] : {std::pair{"german", "Dateiname"}, std::pair{"english", "File name"},
                                         std::pair{"german", "Dateiname"}}) {
        app.localeManager()->chooseLanguage(QString::fromLatin1(language));
        EXPECT_EQ(shown(), QString::fromLatin1(text)) << language;
        EXPECT_EQ(app.qtTranslations().installedLanguage(), app.localeManager()->resolvedLocale()) << language;
    }
    app.localeManager()->chooseLanguage("automatic");
}

TEST(LumarokApp, BecomingActiveResolvesAnAutomaticLanguageAgain)
{
    QuietHub hub;
    LumarokApp app({"lumarok"}, hub.factory());
    ASSERT_EQ(app.localeManager()->language(), lumarok::AppLanguage::automatic);
    // The expected locale is worked out from the system's, so the test holds on a machine of any
    // language.
    const QString systemLanguage = lumarok::automaticLocale(lumarok::currentSystemLocaleIdentifier());
    // "xx" stands for an outdated result: it must survive the inactive and hidden states and give
    // way only when the application becomes active.
    app.localeManager()->setResolvedLocale("xx");
    for (auto state : {Qt::ApplicationInactive, Qt::ApplicationHidden}) {
        app.applicationStateChanged(state);
        EXPECT_EQ(app.localeManager()->resolvedLocale(), "xx");
    }
    app.applicationStateChanged(Qt::ApplicationActive);
    EXPECT_EQ(app.localeManager()->resolvedLocale(), systemLanguage);
}

TEST(LumarokApp, TheHubRunsWhileTheMainShellIsShown)
{
    using lumarok::AppPreferencesStore;
    AppPreferencesStore().save({});
    QuietHub quiet;
    LumarokApp app({"lumarok", "-PermissionSetup"}, quiet.factory());
    auto& hub = *app.riotGameDataCoordinator();
    // The hub counts as running only with both its presence timer and its health loop. Where this
    // is expected false, either one alone would go unnoticed.
    auto running = [&] { return hub.hasInGamePresenceTimer() && hub.lcuHealthMonitor().hasLoopTask(); };
    EXPECT_FALSE(running()); // building the application starts nothing
    // probes() first runs due timers and drains the runner, so 0 also means that no probe was
    // still waiting. The total is never reset: the steps below take it from 0 to 1, 2 and 3.
    EXPECT_EQ(quiet.probes(), 0);

    // The permission setup covers the main shell: the hub waits.
    ASSERT_TRUE(app.showMainWindow());
    ASSERT_TRUE(app.permissionSetupCoordinator()->isPresented());
    auto* setupView = app.mainWindow()->findChild<QObject*>(QStringLiteral("permissionSetupView"));
    ASSERT_NE(setupView, nullptr);
    EXPECT_EQ(setupView->property("monitor").value<QObject*>(), app.permissionMonitor());
    EXPECT_FALSE(app.isMainShellShown());
    EXPECT_FALSE(running());
    // Becoming active must not get around the covered shell: the hub is not running, so there is
    // no probe.
    app.applicationStateChanged(Qt::ApplicationActive);
    EXPECT_EQ(quiet.probes(), 0);

    // Closing it shows the main shell, which starts the hub with one probe at once.
    app.permissionSetupCoordinator()->postpone();
    EXPECT_TRUE(app.isMainShellShown());
    EXPECT_TRUE(running());
    EXPECT_EQ(quiet.probes(), 1);

    // Becoming active refreshes the hub; a new language stops and starts it again.
    app.applicationStateChanged(Qt::ApplicationActive);
    EXPECT_EQ(quiet.probes(), 2);
    const QString other = app.localeManager()->resolvedLocale() == "de" ? "english" : "german";
    app.localeManager()->chooseLanguage(other);
    EXPECT_TRUE(running());
    EXPECT_EQ(quiet.probes(), 3);
    app.localeManager()->chooseLanguage("automatic");
    // Going back to the automatic language can start the hub again. The total is not checked here;
    // the call only drains that work before the window is hidden.
    quiet.probes();

    // Hiding the window ends the main shell and stops the hub.
    app.mainWindow()->hide();
    EXPECT_FALSE(app.isMainShellShown());
    EXPECT_FALSE(running());
}

TEST(LumarokApp, BuildsTheOneTftCoordinatorStartedUpAndGivesItToTheViews)
{
    // A flat library from before sets: the start-up migrates and restores it.
    lumarok::TftCompStore store;
    lumarok::TftCompSnapshot comp{"C1", std::nullopt, "Reroll", "14.1", std::nullopt, {}, {}, {}, "", false};
    // The composition must be stored before the application is built, because the start-up reads
    // the store during construction.
    store.saveComps({comp});
    store.saveActiveCompId(std::string("C1"));

    QuietHub hub;
    LumarokApp app({"lumarok"}, hub.factory());
    lumarok::TftCompImportCoordinator* coordinator = app.tftCompCoordinator();
    ASSERT_NE(coordinator, nullptr);
    EXPECT_EQ(coordinator->activeCompId(), "C1");
    ASSERT_EQ(coordinator->library().size(), 1u);
    ASSERT_EQ(store.loadSets().size(), 1u);
    // The migration wraps the flat composition in a set of its own. The id of that set is read
    // back from the store, since the test cannot name it beforehand.
    EXPECT_EQ(coordinator->activeSetId(), store.loadSets()[0].id);

    ASSERT_TRUE(app.showMainWindow());
    // The QML context, the application's property and the shell's services must all hand out this
    // same object, so the checks compare addresses.
    EXPECT_EQ(app.engine().rootContext()->contextProperty("tftCompCoordinator").value<QObject*>(), coordinator);
    EXPECT_EQ(app.property("tftCompCoordinator").value<QObject*>(), coordinator);
    // The library screen reaches it, and makes its set builder over the account's TFT sync
    // service, through the shell's services.
    EXPECT_EQ(app.shellServices().tftCompCoordinator.data(), coordinator);
    ASSERT_TRUE(app.shellServices().makeTftSetBuilder);
    const auto setBuilder = app.shellServices().makeTftSetBuilder();
    // Comparing the pointers shows that the builder shares the application's sync service and did
    // not get a second one.
    EXPECT_EQ(setBuilder->sync().tftSyncService.get(), app.tftBuildSyncService().get());
    EXPECT_EQ(setBuilder->sets(), store.loadSets());

    // The store outlives the application, so "C1" and its set are removed for the tests that
    // follow.
    store.saveComps({});
    store.saveSets({});
    store.saveActiveCompId(std::nullopt);
    store.saveActiveLocalSetId(std::nullopt);
}

TEST(LumarokApp, TheHubsPhaseStartsAndStopsTheChampSelectPoll)
{
    lumarok::AppPreferencesStore().save({});
    QuietHub quiet;
    testsupport::FakeRiotGameSDK champSelectSdk;
    // Reading the session fails on purpose. The polling rows below still expect the poll to be on,
    // so a failed read must not end it.
    champSelectSdk.set<vedaziv::ChampSelectSession>(champSelectSdk.champSelectSession, []() -> vedaziv::ChampSelectSession {
        throw std::runtime_error("kein Client");
    });
    // Champ select gets its own fake SDK but shares the hub's scheduler and runner, so draining
    // that one runner covers both.
    LumarokApp app({"lumarok"}, quiet.factory(), {&champSelectSdk, &quiet.scheduler, &quiet.runner});
    auto& hub = *app.riotGameDataCoordinator();
    auto& champSelect = *app.champSelectCoordinator();
    // Sets the gameflow answer, lets the hub read it in the background and only then has it work
    // out its phase. The callback arrives through the event loop, so the loop alternates between
    // waiting for the runner and delivering events; updating earlier would use the old answer.
    const auto enterPhase = [&](std::string gameflowPhase) {
        quiet.sdk.set<std::string>(quiet.sdk.gameflowPhase, [gameflowPhase] { return gameflowPhase; });
        bool read = false;
        hub.refreshActiveGameMode([&] { read = true; });
        while (!read) {
            quiet.runner.waitForDone();
            QCoreApplication::processEvents();
        }
        hub.updateLifecyclePhase();
    };

    // Before the main shell is shown, a change of phase does nothing; nor does the phase
    // the shell starts with.
    enterPhase("ChampSelect");
    EXPECT_FALSE(champSelect.isPolling());
    ASSERT_TRUE(app.showMainWindow());
    ASSERT_TRUE(app.isMainShellShown());
    // The hub is already in champ select when the shell appears. Only a change starts the poll,
    // which is why the rows begin by leaving for "Lobby".
    EXPECT_FALSE(champSelect.isPolling());

    // The order of the rows matters, since each one starts from the phase the one before left.
    // Every "ChampSelect" row follows a different phase and so counts as a change.
    const struct {
        const char* gameflowPhase;
        lumarok::GameLifecyclePhase phase;
        bool polling;
    } changes[] = {
        {"Lobby", lumarok::GameLifecyclePhase::idle, false},
        {"ChampSelect", lumarok::GameLifecyclePhase::champSelect, true},
        {"InProgress", lumarok::GameLifecyclePhase::loading, false},
        {"ChampSelect", lumarok::GameLifecyclePhase::champSelect, true},
        {"EndOfGame", lumarok::GameLifecyclePhase::postGame, false},
        {"ChampSelect", lumarok::GameLifecyclePhase::champSelect, true},
        {"Lobby", lumarok::GameLifecyclePhase::idle, false},
        {"GameStart", lumarok::GameLifecyclePhase::loading, false}, // idle to loading stops too
    };
    for (const auto& change : changes) {
        SCOPED_TRACE(change.gameflowPhase);
        champSelect.setIsPresented(true); // a stop closes the sheet
        enterPhase(change.gameflowPhase);
        ASSERT_EQ(hub.lifecyclePhase(), change.phase);
        EXPECT_EQ(champSelect.isPolling(), change.polling);
        EXPECT_EQ(champSelect.isPresented(), change.polling);
    }
    // Jobs still on the runner may use the fakes, so the hub is stopped and the rest drained
    // before anything is destroyed.
    hub.stop();
    quiet.runner.waitForDone();
    QCoreApplication::processEvents();
}

TEST(LumarokApp, BuildsTheRecordingCoordinatorWithTheStoredSettings)
{
    QuietHub hub;
    LumarokApp app({"lumarok"}, hub.factory());
    lumarok::RecordingCoordinator* recording = app.recordingCoordinator();
    ASSERT_NE(recording, nullptr);
    // A default-constructed value is expected, so this holds while no other settings are stored.
    EXPECT_EQ(recording->settings(), lumarok::RecordingSettings{});
    EXPECT_FALSE(recording->isRecording());
    EXPECT_EQ(app.engine().rootContext()->contextProperty("recordingCoordinator").value<QObject*>(), recording);
}

TEST(LumarokApp, TheShellGetsTheBuildLibraryOverTheOneStoreAndTheChampSelectSheetsCoordinator)
{
    // With default preferences and every permission granted, no setup covers the main shell, whose
    // model is needed below.
    lumarok::AppPreferencesStore().save({});
    QuietHub quiet;
    testsupport::FakeRiotGameSDK champSelectSdk;
    LumarokApp app({"lumarok"}, quiet.factory(), {&champSelectSdk, &quiet.scheduler, &quiet.runner});
    ASSERT_TRUE(app.showMainWindow());
    ASSERT_TRUE(app.isMainShellShown());
    auto* shellView = app.mainWindow()->findChild<QObject*>(QStringLiteral("mainShell"));
    ASSERT_NE(shellView, nullptr);
    auto* shell = shellView->property("model").value<lumarok::MainShellModel*>();
    ASSERT_NE(shell, nullptr);
    ASSERT_NE(shell->buildsViewModel(), nullptr);
    // The store, the coordinator and the catalog are compared by address: a second store with the
    // same builds would fail.
    EXPECT_EQ(&shell->buildsViewModel()->buildStore(), app.leagueBuildStore().get());
    EXPECT_EQ(shell->champSelectCoordinator(), app.champSelectCoordinator());
    EXPECT_EQ(shell->itemPriceCatalog(), app.riotGameDataCoordinator()->itemPriceCatalog().get());
}
