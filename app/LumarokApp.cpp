#include "app/LumarokApp.h"

#include "app/tft/TftSetBuilderCoordinator.h"

#include <utility>

#include <QGuiApplication>
#include <QQmlContext>
#include <QQuickWindow>

#include "VedaZiv/Backend/LumarokHTTPTransport.h"
#include "VedaZiv/Support/Log.h"
#include "app/core/log/SystemLogBuffer.h"
#include "app/shell/ShellQmlTypes.h"
#include "app/ui/LumarokKit.h"

namespace lumarok {

namespace {

std::unique_ptr<ChampSelectImportCoordinator> makeChampSelectCoordinator(
    RiotGameDataCoordinator& hub, std::shared_ptr<LeagueBuildStore> store, std::shared_ptr<LeagueClientWriteQueue> queue,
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
    return std::make_unique<ChampSelectImportCoordinator>(std::move(c));
}

std::unique_ptr<TftCompImportCoordinator> makeTftCompCoordinator(std::shared_ptr<TftBuildSyncServiceProtocol> service)
{
    TftCompImportCoordinator::Collaborators c;
    c.sync.tftSyncService = std::move(service);
    auto coordinator = std::make_unique<TftCompImportCoordinator>(std::move(c));
    coordinator->startUp();
    return coordinator;
}

} // namespace

LumarokApp::LumarokApp(const QStringList& arguments, HubFactory makeHub, ChampSelectSeams champSelect, QObject* parent,
                       GameMonitorFactory makeGameMonitor, OverlayFactory makeOverlay)
    : QObject(parent)
    , systemLog_(SystemLogBuffer::shared())
    , launchedForPermissionSetup_(argumentsRequestPermissionSetup(arguments))
    , riotGameDataCoordinator_(makeHub ? makeHub() : RiotGameDataCoordinator::makeDefault())
    , leagueBuildStore_(std::make_shared<LeagueBuildStore>())
    , leagueClientWriteQueue_(std::make_shared<LeagueClientWriteQueue>(
          champSelect.runner ? *champSelect.runner : BackgroundRunner::shared()))
    , permissionMonitor_(std::make_unique<PermissionStatusMonitor>())
    , localeManager_(std::make_unique<AppLocaleManager>(std::make_shared<AppPreferencesStore>()))
    , localizedTexts_(std::make_unique<LocalizedTexts>(localeManager_.get()))
    , buildSyncService_(std::make_shared<LumarokBuildSyncService>())
    , tftBuildSyncService_(std::make_shared<LumarokTftBuildSyncService>())
    , tftCompCoordinator_(makeTftCompCoordinator(tftBuildSyncService_))
    , champSelectCoordinator_(makeChampSelectCoordinator(*riotGameDataCoordinator_, leagueBuildStore_,
                                                         leagueClientWriteQueue_, champSelect))
    , permissionSetupCoordinator_(std::make_unique<LumarokPermissionSetupCoordinator>())
    , updateCoordinator_(std::make_unique<AppUpdateCoordinator>(
          AppUpdateCoordinator::Environment::forApplication(localeManager_.get())))
    , shellServices_(std::make_unique<ShellServices>())
    , recordingCoordinator_(RecordingCoordinator::makeDefault())
    , engine_(std::make_unique<QQmlApplicationEngine>())
{
    shellServices_->hub = riotGameDataCoordinator_.get();
    shellServices_->localeManager = localeManager_.get();
    shellServices_->tftCompCoordinator = tftCompCoordinator_.get();
    shellServices_->makeTftSetBuilder = [service = tftBuildSyncService_] {
        TftSetBuilderCoordinator::Collaborators c;
        c.sync.tftSyncService = service;
        return std::make_unique<TftSetBuilderCoordinator>(std::move(c));
    };
    // Says once, at start, when there is no usable backend address.
    vedaziv::LumarokWebConfiguration::current();

    if (auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        connect(application, &QGuiApplication::applicationStateChanged, this, &LumarokApp::applicationStateChanged);
    connect(permissionSetupCoordinator_.get(), &LumarokPermissionSetupCoordinator::isPresentedChanged, this, [this] {
        if (!permissionSetupCoordinator_->isPresented())
            emit hotkeyRefreshRequested();
        updateMainShell();
    });
    // The QML engine serves the main window and the overlay panel, which may appear first.
    kit::install(*engine_);
    shell::registerTypes();
    // Tests set the services' parts before showMainWindow; the views read them on load.
    engine_->rootContext()->setContextProperty(QStringLiteral("shellServices"), shellServices_.get());
    engine_->rootContext()->setContextProperty(QStringLiteral("permissionSetupCoordinator"),
                                               permissionSetupCoordinator_.get());
    engine_->rootContext()->setContextProperty(QStringLiteral("lumarokApp"), this);
    // Every view reaches the resolved locale and the catalog's texts through these.
    engine_->rootContext()->setContextProperty(QStringLiteral("localeManager"), localeManager_.get());
    engine_->rootContext()->setContextProperty(QStringLiteral("L"), localizedTexts_.get());
    engine_->rootContext()->setContextProperty(QStringLiteral("riotGameDataCoordinator"),
                                               riotGameDataCoordinator_.get());
    engine_->rootContext()->setContextProperty(QStringLiteral("tftCompCoordinator"), tftCompCoordinator_.get());
    engine_->rootContext()->setContextProperty(QStringLiteral("recordingCoordinator"), recordingCoordinator_.get());
    connect(this, &LumarokApp::hotkeyRefreshRequested, recordingCoordinator_.get(),
            &RecordingCoordinator::registerHotkeys);

    // The one overlay coordinator, with the hub and the game monitor; it starts the monitor
    // when overlay auto-start is on.
    std::shared_ptr<GameProcessMonitorProtocol> gameMonitor =
        makeGameMonitor ? makeGameMonitor() : std::make_unique<GameProcessMonitor>();
    overlayCoordinator_ = makeOverlay
        ? makeOverlay(riotGameDataCoordinator_.get(), std::move(gameMonitor), *engine_)
        : OverlayCoordinator::makeDefault(riotGameDataCoordinator_.get(), std::move(gameMonitor), *engine_);
    engine_->rootContext()->setContextProperty(QStringLiteral("overlayCoordinator"), overlayCoordinator_.get());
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
    connect(this, &LumarokApp::hotkeyRefreshRequested, this, [this] { overlayCoordinator_->refreshHotkeysIfVisible(); });
    connect(riotGameDataCoordinator_.get(), &RiotGameDataCoordinator::lifecyclePhaseChanged, this,
            &LumarokApp::lifecyclePhaseChanged);
    // A new language rebuilds the window content, and with it the main shell.
    connect(localeManager_.get(), &AppLocaleManager::resolvedLocaleChanged, this, [this] {
        if (!mainShellShown_)
            return;
        overlayCoordinator_->reloadIfVisible();
        mainShellDisappeared();
        mainShellAppeared();
    });
}

LumarokApp::~LumarokApp()
{
    // The hub's loops hold it weakly; stop them before it goes.
    overlayCoordinator_->gameMonitor().stop();
    overlayCoordinator_.reset();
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
    permissionMonitor_->startMonitoring([this] { emit hotkeyRefreshRequested(); });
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

QQuickWindow* LumarokApp::mainWindow() const
{
    const auto roots = engine_->rootObjects();
    return roots.isEmpty() ? nullptr : qobject_cast<QQuickWindow*>(roots.first());
}

} // namespace lumarok
