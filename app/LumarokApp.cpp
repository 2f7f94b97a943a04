#include "app/LumarokApp.h"

#include "app/tft/TftSetBuilderCoordinator.h"

#include <utility>

#include <malloc.h>

#include <QGuiApplication>
#include <QQmlContext>
#include <QQuickWindow>

#include "VedaZiv/Backend/LumarokHTTPTransport.h"
#include "VedaZiv/Support/Log.h"
#include "app/core/log/SystemLogBuffer.h"
#include "app/platform/SingleInstanceChannel.h"
#include "app/shell/SettingsFileNotice.h"
#include "app/shell/ShellQmlTypes.h"
#include "app/ui/LumarokKit.h"

namespace lumarok {

namespace {

ChampSelectImportCoordinator::Collaborators champSelectCollaborators(RiotGameDataCoordinator& hub,
                                                                    std::shared_ptr<LeagueBuildStore> store,
                                                                    std::shared_ptr<LeagueClientWriteQueue> queue,
                                                                    const LumarokApp::ChampSelectSeams& seams)
{
    ChampSelectImportCoordinator::Collaborators c;
    c.sdk = seams.sdk;
    c.assets = hub.itemPriceCatalog();
    c.summonerIdProvider = [hub = QPointer<RiotGameDataCoordinator>(&hub)]() -> std::optional<std::string> {
        if (!hub || !hub->summonerProfile() || !hub->summonerProfile()->summonerId)
            return std::nullopt;
        return hub->summonerProfile()->summonerId->toStdString();
    };
    c.buildStore = std::move(store);
    c.preferencesStore = std::make_shared<AppPreferencesStore>();
    c.writeQueue = std::move(queue);
    c.scheduler = seams.scheduler;
    c.runner = seams.runner;
    return c;
}

std::unique_ptr<TftCompImportCoordinator> makeTftCompCoordinator(std::shared_ptr<TftBuildSyncServiceProtocol> service)
{
    TftCompImportCoordinator::Collaborators c;
    c.sync.tftSyncService = std::move(service);
    return std::make_unique<TftCompImportCoordinator>(std::move(c));
}

} // namespace

LumarokApp::LumarokApp(const QStringList& arguments, HubFactory makeHub, ChampSelectSeams champSelect, QObject* parent,
                       GameMonitorFactory makeGameMonitor, OverlayFactory makeOverlay)
    : LumarokApp(arguments,
                 Factories{std::move(makeHub), {}, std::move(makeGameMonitor), std::move(makeOverlay), {}, {},
                           champSelect, {}},
                 parent)
{
}

LumarokApp::LumarokApp(const QStringList& arguments, Factories factories, QObject* parent)
    : QObject(parent)
    , systemLog_(SystemLogBuffer::shared())
{
    const ChampSelectSeams seams = factories.champSelectSeams;
    buildCoordinators(arguments, std::move(factories));

    shellServices_ = std::make_unique<ShellServices>();
    shellServices_->hub = riotGameDataCoordinator_.get();
    shellServices_->localeManager = localeManager_.get();
    shellServices_->tftCompCoordinator = tftCompCoordinator_.get();
    shellServices_->makeTftSetBuilder = [service = tftBuildSyncService_] {
        TftSetBuilderCoordinator::Collaborators c;
        c.sync.tftSyncService = service;
        return std::make_unique<TftSetBuilderCoordinator>(std::move(c));
    };
    shellServices_->champSelectCoordinator = champSelectCoordinator_.get();
    // The window's build library: the one store, queue of client writes and sync service.
    shellServices_->makeBuildsCollaborators = [this, sdk = seams.sdk, runner = seams.runner] {
        MyBuildsViewModel::Collaborators parts;
        parts.buildStore = leagueBuildStore_;
        parts.writeQueue = leagueClientWriteQueue_;
        parts.catalog = riotGameDataCoordinator_->itemPriceCatalog();
        parts.syncService = buildSyncService_;
        parts.sdk = sdk;
        parts.runner = runner;
        return parts;
    };
    // The shell's collaborators: the same objects the application holds.
    QQmlContext* context = engine_->rootContext();
    context->setContextProperty(QStringLiteral("shellServices"), shellServices_.get());
    context->setContextProperty(QStringLiteral("permissionSetupCoordinator"), permissionSetupCoordinator_.get());
    context->setContextProperty(QStringLiteral("permissionMonitor"), permissionMonitor_.get());
    context->setContextProperty(QStringLiteral("recordingCoordinator"), recordingCoordinator_.get());
    context->setContextProperty(QStringLiteral("champSelectCoordinator"), champSelectCoordinator_.get());
    context->setContextProperty(QStringLiteral("updateCoordinator"), updateCoordinator_.get());

    // Says once, at start, when there is no usable backend address.
    vedaziv::LumarokWebConfiguration::current();

    if (auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        connect(application, &QGuiApplication::applicationStateChanged, this, &LumarokApp::applicationStateChanged);
    // Only the setup's closing refreshes the hot keys; its opening does not.
    connect(permissionSetupCoordinator_.get(), &LumarokPermissionSetupCoordinator::isPresentedChanged, this, [this] {
        if (!permissionSetupCoordinator_->isPresented())
            refreshHotkeys();
        updateMainShell();
    });
    // The hot-key refresh: the overlay's keys while it is visible, then the recording keys.
    connect(this, &LumarokApp::hotkeyRefreshRequested, overlayCoordinator_.get(),
            &OverlayCoordinator::refreshHotkeysIfVisible);
    connect(this, &LumarokApp::hotkeyRefreshRequested, recordingCoordinator_.get(),
            &RecordingCoordinator::registerHotkeys);
    // While the main shell is shown: the game's presence reaches the hub, and the hub's
    // game process ending stops the overlay.
    connect(overlayCoordinator_.get(), &OverlayCoordinator::isGameRunningChanged, this, [this] {
        if (mainShellShown_)
            riotGameDataCoordinator_->updateGameRunning(overlayCoordinator_->isGameRunning());
    });
    connect(riotGameDataCoordinator_.get(), &RiotGameDataCoordinator::isInGameProcessRunningChanged, this, [this] {
        if (mainShellShown_ && !riotGameDataCoordinator_->isInGameProcessRunning())
            overlayCoordinator_->stopOverlay();
    });
    connect(riotGameDataCoordinator_.get(), &RiotGameDataCoordinator::lifecyclePhaseChanged, this,
            &LumarokApp::lifecyclePhaseChanged);
    // A new language rebuilds the window content, and with it the main shell.
    connect(localeManager_.get(), &AppLocaleManager::resolvedLocaleChanged, this, [this] {
        if (!mainShellShown_)
            return;
        // The overlay comes back as the user left it, edit mode included.
        overlayCoordinator_->reloadIfVisible(true);
        mainShellDisappeared();
        mainShellAppeared();
    });
}

void LumarokApp::buildCoordinators(const QStringList& arguments, Factories factories)
{
    // 1. The launch flag.
    launchedForPermissionSetup_ = argumentsRequestPermissionSetup(arguments);
    // 2. The one hub.
    riotGameDataCoordinator_ = factories.hub ? factories.hub() : RiotGameDataCoordinator::makeDefault();
    // The language manager comes before the TFT coordinator, whose start-up names the set it
    // migrates in the app's language (and it starts nothing).
    localeManager_ = std::make_unique<AppLocaleManager>(std::make_shared<AppPreferencesStore>());
    localizedTexts_ = std::make_unique<LocalizedTexts>(localeManager_.get());
    buildSyncService_ = std::make_shared<LumarokBuildSyncService>();
    tftBuildSyncService_ = std::make_shared<LumarokTftBuildSyncService>();
    // 3. The one TFT coordinator: migrated, restored and loaded.
    tftCompCoordinator_ = factories.tftComp ? factories.tftComp() : makeTftCompCoordinator(tftBuildSyncService_);
    tftCompCoordinator_->startUp();
    // The planner's line follows the League account the client is signed in to, as the hub
    // learns it at each probe of the client (the hub keeps the profile while the client is
    // gone: then no account is known); the start's look waits for it.
    tftCompCoordinator_->teamPlanner().lookForCutShortLoad();
    const auto followAccount = [this] {
        const auto& profile = riotGameDataCoordinator_->summonerProfile();
        const bool connected = riotGameDataCoordinator_->lcuState() == RiotConnectionState::connected;
        tftCompCoordinator_->teamPlanner().followAccount(profile && connected ? profile->puuid : QString());
    };
    connect(riotGameDataCoordinator_.get(), &RiotGameDataCoordinator::summonerProfileChanged, this, followAccount);
    connect(riotGameDataCoordinator_.get(), &RiotGameDataCoordinator::lcuStateChanged, this, followAccount);
    followAccount();
    // 4. The one build store, and the one queue of League client writes beside it.
    leagueBuildStore_ = std::make_shared<LeagueBuildStore>();
    leagueClientWriteQueue_ = std::make_shared<LeagueClientWriteQueue>(
        factories.champSelectSeams.runner ? *factories.champSelectSeams.runner : BackgroundRunner::shared());
    // 5. The overlay over the hub (the engine serves its panel), then the TFT coordinator.
    prepareEngine();
    std::shared_ptr<GameProcessMonitorProtocol> gameMonitor =
        factories.gameMonitor ? factories.gameMonitor() : std::make_unique<GameProcessMonitor>();
    overlayCoordinator_ = factories.overlay
        ? factories.overlay(riotGameDataCoordinator_.get(), std::move(gameMonitor), *engine_)
        : OverlayCoordinator::makeDefault(riotGameDataCoordinator_.get(), std::move(gameMonitor), *engine_);
    overlayCoordinator_->setTftCompImportCoordinator(tftCompCoordinator_.get());
    engine_->rootContext()->setContextProperty(QStringLiteral("overlayCoordinator"), overlayCoordinator_.get());
    // 6. Permissions: read now, monitored once the window content shows.
    permissionMonitor_ = std::make_unique<PermissionStatusMonitor>();
    // 7. Recording; it registers its hot keys when they are enabled.
    recordingCoordinator_ = factories.recording ? factories.recording() : RecordingCoordinator::makeDefault();
    // The recording keys leave the overlay's edit and hold keys alone, so that a
    // combination stored for both serves the overlay and starts no recording.
    const auto reserveOverlayKeys = [this] {
        const OverlayConfiguration& overlay = overlayCoordinator_->configuration();
        recordingCoordinator_->setReservedHotkeys(
            {{overlay.hotkeyKeyCode, overlay.hotkeyModifiers},
             {overlay.visibilityHotkeyKeyCode, overlay.visibilityHotkeyModifiers}});
    };
    reserveOverlayKeys();
    connect(overlayCoordinator_.get(), &OverlayCoordinator::configurationChanged, this, reserveOverlayKeys);
    // 9. Champion select over the hub's catalog and summoner, the build store and queue.
    auto champSelect = champSelectCollaborators(*riotGameDataCoordinator_, leagueBuildStore_, leagueClientWriteQueue_,
                                                factories.champSelectSeams);
    champSelectCoordinator_ = factories.champSelect
        ? factories.champSelect(std::move(champSelect))
        : std::make_unique<ChampSelectImportCoordinator>(std::move(champSelect));
    // 10. Updates.
    updateCoordinator_ = factories.update ? factories.update()
                                          : std::make_unique<AppUpdateCoordinator>(
                                                AppUpdateCoordinator::Environment::forApplication(localeManager_.get()));
    // 11. The permission setup, not presented.
    permissionSetupCoordinator_ = std::make_unique<LumarokPermissionSetupCoordinator>();
}

void LumarokApp::prepareEngine()
{
    engine_ = std::make_unique<QQmlApplicationEngine>();
    // Qt's own texts (the save dialog's) follow the application's language, not the
    // system's catalog that the engine installs for itself.
    qtTranslations_ = std::make_unique<QtTranslations>(*localeManager_, engine_.get(), BackgroundRunner::shared());
    // The engine serves the main window and the overlay panel, which may appear first.
    kit::install(*engine_);
    shell::registerTypes();
    QQmlContext* context = engine_->rootContext();
    context->setContextProperty(QStringLiteral("lumarokApp"), this);
    // Every view reaches the resolved locale and the catalog's texts through these.
    context->setContextProperty(QStringLiteral("localeManager"), localeManager_.get());
    context->setContextProperty(QStringLiteral("L"), localizedTexts_.get());
    context->setContextProperty(QStringLiteral("riotGameDataCoordinator"), riotGameDataCoordinator_.get());
    context->setContextProperty(QStringLiteral("tftCompCoordinator"), tftCompCoordinator_.get());
    // The standard defaults were made (and a damaged file found) by the first store.
    settingsFileNotice_ = std::make_unique<SettingsFileNotice>(UserDefaults::standard());
    context->setContextProperty(QStringLiteral("settingsFileNotice"), settingsFileNotice_.get());
}

LumarokApp::~LumarokApp()
{
    // The hub's loops hold it weakly; stop them before it goes.
    overlayCoordinator_->gameMonitor().stop();
    overlayCoordinator_.reset();
    // The window and its views go before the objects they show.
    engine_.reset();
    riotGameDataCoordinator_->stop();
}

bool LumarokApp::argumentsRequestPermissionSetup(const QStringList& arguments)
{
    return arguments.contains(QStringLiteral("-PermissionSetup"), Qt::CaseSensitive);
}

bool LumarokApp::showMainWindow()
{
    engine_->load(QUrl(QStringLiteral("qrc:/qml/Main.qml")));
    if (!mainWindow()) {
        vedaziv::log::logger("quillmore.Lumarok", "LumarokApp")->error("Hauptfenster konnte nicht geladen werden");
        return false;
    }
    localeManager_->observeSystemLocaleChanges();
    connect(mainWindow(), &QWindow::visibleChanged, this, [this](bool visible) {
        if (visible)
            contentAppeared();
        else
            contentDisappeared();
    });
    if (mainWindow()->isVisible())
        contentAppeared();
    // What building the window left behind.
    releaseUnusedMemory();
    return true;
}

void LumarokApp::applicationStateChanged(Qt::ApplicationState state)
{
    if (state != Qt::ApplicationActive)
        return;
    localeManager_->refreshFromSystemLocale();
    if (mainShellShown_)
        riotGameDataCoordinator_->refresh();
}

void LumarokApp::contentAppeared()
{
    contentShown_ = true;
    permissionMonitor_->startMonitoring([this] { refreshHotkeys(); });
    permissionSetupCoordinator_->presentIfNeeded(launchedForPermissionSetup_, *permissionMonitor_);
    updateMainShell();
}

void LumarokApp::contentDisappeared()
{
    contentShown_ = false;
    permissionMonitor_->stopMonitoring();
    permissionSetupCoordinator_->stopPolling();
    updateMainShell();
}

void LumarokApp::updateMainShell()
{
    const bool shown = contentShown_ && !permissionSetupCoordinator_->isPresented();
    if (shown == mainShellShown_)
        return;
    if (shown)
        mainShellAppeared();
    else
        mainShellDisappeared();
}

void LumarokApp::mainShellAppeared()
{
    mainShellShown_ = true;
    riotGameDataCoordinator_->start();
    // A running game is handed over at once. An absent one is not: right after launch the
    // monitor has not answered yet (or does not run), and a false here would run the
    // end-of-game capture over a game in progress. Its end comes as a change.
    if (overlayCoordinator_->isGameRunning())
        riotGameDataCoordinator_->updateGameRunning(true);
    // Once per launch, not on every rebuild of the shell.
    if (!std::exchange(launchUpdateCheckStarted_, true))
        updateCoordinator_->checkOnLaunch();
    dispatchPendingLink();
}

void LumarokApp::mainShellDisappeared()
{
    mainShellShown_ = false;
    riotGameDataCoordinator_->stop();
}

void LumarokApp::lifecyclePhaseChanged()
{
    if (!mainShellShown_)
        return;
    if (riotGameDataCoordinator_->lifecyclePhase() == GameLifecyclePhase::champSelect)
        champSelectCoordinator_->startPolling();
    else
        champSelectCoordinator_->stopPolling();
}

void LumarokApp::refreshHotkeys()
{
    emit hotkeyRefreshRequested();
}

void LumarokApp::releaseUnusedMemory()
{
    // Later, so that the views that went are deleted by then.
    releaseTimer_ = Scheduler::main().after(releaseDelay, [this] {
        engine_->collectGarbage();
        engine_->trimComponentCache();
        malloc_trim(0);
    });
}

void LumarokApp::receiveLink(const QString& message)
{
    const std::optional<QUrl> link = SingleInstanceChannel::acceptedLink(message);
    if (!link) {
        vedaziv::log::logger("quillmore.Lumarok", "LumarokApp")
            ->warn("Link abgewiesen ({} Zeichen): keine gültige absolute URL", message.size());
        tftCompCoordinator_->refuseOpenedLink(QStringLiteral("tft.import.error.invalid_url"));
        return;
    }
    openURL(*link);
}

void LumarokApp::openURL(const QUrl& url)
{
    pendingLink_ = url;
    if (mainShellShown_)
        dispatchPendingLink();
}

void LumarokApp::dispatchPendingLink()
{
    if (!pendingLink_)
        return;
    const QUrl url = *std::exchange(pendingLink_, std::nullopt);
    // After the current event; the game flag is the one current then.
    QMetaObject::invokeMethod(
        this,
        [this, url] {
            tftCompCoordinator_->handleOpenedLink(url, riotGameDataCoordinator_->isInGameProcessRunning());
        },
        Qt::QueuedConnection);
}

void LumarokApp::raiseMainWindow()
{
    QQuickWindow* window = mainWindow();
    if (!window)
        return;
    if (window->visibility() == QWindow::Minimized || !window->isVisible())
        window->showNormal();
    window->raise();
    window->requestActivate();
}

QQuickWindow* LumarokApp::mainWindow() const
{
    if (!engine_)
        return nullptr;
    const auto roots = engine_->rootObjects();
    return roots.isEmpty() ? nullptr : qobject_cast<QQuickWindow*>(roots.first());
}

} // namespace lumarok
