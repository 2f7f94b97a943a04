#pragma once

// The application object: the composition root that builds and holds every long-lived
// coordinator, and the one main window.

#include <functional>
#include <memory>
#include <optional>

#include <QObject>
#include <QQmlApplicationEngine>
#include <QStringList>
#include <QUrl>

#include "app/account/LumarokBuildSyncService.h"
#include "app/account/LumarokTftBuildSyncService.h"
#include "app/builds/ChampSelectImportCoordinator.h"
#include "app/builds/LeagueBuildStore.h"
#include "app/builds/LeagueClientWriteQueue.h"
#include "app/core/AppLocaleManager.h"
#include "app/core/LocalizedTexts.h"
#include "app/core/QtTranslations.h"
#include "app/core/async/Scheduler.h"
#include "app/core/permissions/LumarokPermissionSetupCoordinator.h"
#include "app/core/permissions/PermissionStatusMonitor.h"
#include "app/hub/RiotGameDataCoordinator.h"
#include "app/overlay/GameProcessMonitor.h"
#include "app/overlay/OverlayCoordinator.h"
#include "app/shell/MainShellModel.h"
#include "app/recording/RecordingCoordinator.h"
#include "app/update/AppUpdateCoordinator.h"
#include "app/tft/TftCompImportCoordinator.h"

class QQuickWindow;

namespace lumarok {

class SystemLogBuffer;
class SettingsFileNotice;

// Where the application's champion-select coordinator reaches the League client and keeps
// its time; absent parts are the application's (the shared facade, the main scheduler
// and runner).
struct LumarokChampSelectSeams {
    const vedaziv::RiotGameSDKProtocol* sdk = nullptr;
    Scheduler* scheduler = nullptr;
    BackgroundRunner* runner = nullptr;
};

class LumarokApp final : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool launchedForPermissionSetup READ launchedForPermissionSetup CONSTANT)
    Q_PROPERTY(lumarok::PermissionStatusMonitor* permissionMonitor READ permissionMonitor CONSTANT)
    Q_PROPERTY(lumarok::LumarokPermissionSetupCoordinator* permissionSetupCoordinator READ permissionSetupCoordinator CONSTANT)
    Q_PROPERTY(lumarok::AppLocaleManager* localeManager READ localeManager CONSTANT)
    Q_PROPERTY(lumarok::RiotGameDataCoordinator* riotGameDataCoordinator READ riotGameDataCoordinator CONSTANT)
    Q_PROPERTY(lumarok::AppUpdateCoordinator* updateCoordinator READ updateCoordinator CONSTANT)
    Q_PROPERTY(lumarok::TftCompImportCoordinator* tftCompCoordinator READ tftCompCoordinator CONSTANT)
    Q_PROPERTY(lumarok::ChampSelectImportCoordinator* champSelectCoordinator READ champSelectCoordinator CONSTANT)
    Q_PROPERTY(lumarok::OverlayCoordinator* overlayCoordinator READ overlayCoordinator CONSTANT)
    Q_PROPERTY(lumarok::RecordingCoordinator* recordingCoordinator READ recordingCoordinator CONSTANT)

public:
    static constexpr int minimumWidth = 1024;
    static constexpr int minimumHeight = 622;

    // Builds the game data hub; the application's one hub comes from
    // RiotGameDataCoordinator::makeDefault.
    using HubFactory = std::function<std::unique_ptr<RiotGameDataCoordinator>()>;

    // Builds the game process monitor; the application's one is a GameProcessMonitor over
    // the system's process table and the shared facade.
    using GameMonitorFactory = std::function<std::unique_ptr<GameProcessMonitorProtocol>()>;
    using ChampSelectSeams = LumarokChampSelectSeams;

    // Builds the overlay coordinator over the hub, the game monitor and the QML engine of
    // the application; the application's one comes from OverlayCoordinator::makeDefault.
    using OverlayFactory = std::function<std::unique_ptr<OverlayCoordinator>(
        RiotGameDataCoordinator*, std::shared_ptr<GameProcessMonitorProtocol>, QQmlEngine&)>;

    // Builds the TFT import coordinator, not yet started up (the application starts it
    // up); the application's one has the default collaborators and the account's TFT sync
    // service.
    using TftCompFactory = std::function<std::unique_ptr<TftCompImportCoordinator>()>;
    // Builds the recording coordinator; the application's one is RecordingCoordinator::makeDefault.
    using RecordingFactory = std::function<std::unique_ptr<RecordingCoordinator>()>;
    // Builds the champion-select coordinator from the collaborators the application hands
    // it (the hub's catalog and summoner id, the one build store and write queue).
    using ChampSelectFactory =
        std::function<std::unique_ptr<ChampSelectImportCoordinator>(ChampSelectImportCoordinator::Collaborators)>;
    // Builds the update coordinator; the application's one runs in this process's environment.
    using UpdateFactory = std::function<std::unique_ptr<AppUpdateCoordinator>()>;

    // The coordinators that tests replace; absent ones are the application's.
    struct Factories {
        HubFactory hub;
        TftCompFactory tftComp;
        GameMonitorFactory gameMonitor;
        OverlayFactory overlay;
        RecordingFactory recording;
        ChampSelectFactory champSelect;
        ChampSelectSeams champSelectSeams;
        UpdateFactory update;
    };

    LumarokApp(const QStringList& arguments, Factories factories, QObject* parent = nullptr);
    explicit LumarokApp(const QStringList& arguments, HubFactory makeHub = {}, ChampSelectSeams champSelect = {},
                        QObject* parent = nullptr, GameMonitorFactory makeGameMonitor = {},
                        OverlayFactory makeOverlay = {});
    ~LumarokApp() override;

    // True when an argument is exactly "-PermissionSetup".
    static bool argumentsRequestPermissionSetup(const QStringList& arguments);

    bool launchedForPermissionSetup() const { return launchedForPermissionSetup_; }
    PermissionStatusMonitor* permissionMonitor() const { return permissionMonitor_.get(); }
    LumarokPermissionSetupCoordinator* permissionSetupCoordinator() const { return permissionSetupCoordinator_.get(); }
    AppLocaleManager* localeManager() const { return localeManager_.get(); }
    RiotGameDataCoordinator* riotGameDataCoordinator() const { return riotGameDataCoordinator_.get(); }
    // Whether a game runs, for the overlay; it runs while overlay auto-start is on.
    GameProcessMonitorProtocol& gameProcessMonitor() const { return overlayCoordinator_->gameMonitor(); }
    OverlayCoordinator* overlayCoordinator() const { return overlayCoordinator_.get(); }
    AppUpdateCoordinator* updateCoordinator() const { return updateCoordinator_.get(); }
    // The one recording coordinator; its hot keys are registered from the start.
    RecordingCoordinator* recordingCoordinator() const { return recordingCoordinator_.get(); }
    // The one TFT library coordinator, started up (library migrated and restored).
    TftCompImportCoordinator* tftCompCoordinator() const { return tftCompCoordinator_.get(); }
    // The application's one build store and one queue of League client writes, shared by
    // the champion-select coordinator and the build library.
    const std::shared_ptr<LeagueBuildStore>& leagueBuildStore() const { return leagueBuildStore_; }
    // The two sync services, for the build library and the TFT screens.
    const std::shared_ptr<LumarokBuildSyncService>& buildSyncService() const { return buildSyncService_; }
    const std::shared_ptr<LumarokTftBuildSyncService>& tftBuildSyncService() const { return tftBuildSyncService_; }
    const std::shared_ptr<LeagueClientWriteQueue>& leagueClientWriteQueue() const { return leagueClientWriteQueue_; }
    ChampSelectImportCoordinator* champSelectCoordinator() const { return champSelectCoordinator_.get(); }
    // What the main shell is built from (QML's `shellServices`); tests set its parts before
    // showMainWindow.
    ShellServices& shellServices() const { return *shellServices_; }
    // The main shell is on screen: the window content is shown and the permission setup
    // does not cover it. The hub runs exactly while it is.
    bool isMainShellShown() const { return mainShellShown_; }

    // Loads the main window. Returns false when it could not be created.
    bool showMainWindow();
    QQuickWindow* mainWindow() const;
    QQmlApplicationEngine& engine() { return *engine_; }
    // Qt's own texts in the application's language.
    const QtTranslations& qtTranslations() const { return *qtTranslations_; }

    // The application became active, inactive or hidden: becoming active resolves an
    // automatic language from the system again and refreshes the hub.
    void applicationStateChanged(Qt::ApplicationState state);

    // The hot-key refresh: emits hotkeyRefreshRequested, on which the overlay registers
    // its keys while it is visible, and then the recording coordinator its keys for the
    // recording settings.
    Q_INVOKABLE void refreshHotkeys();

    // A page or panel went away: a moment later (further calls in between wait with it)
    // the engine collects its garbage and drops the compiled components no view uses,
    // and the heap hands its free pages back to the system.
    Q_INVOKABLE void releaseUnusedMemory();
    static constexpr Scheduler::Duration releaseDelay{1000};

    // A link of the app's own scheme from the system (this launch's arguments, or a later
    // launch through the single-instance channel). A message that is no absolute URL, is
    // longer than 2,048 characters or holds control characters ends here with the
    // import's failure "tft.import.error.invalid_url"; any other goes to openURL.
    void receiveLink(const QString& message);
    // The open-URL handler: while the main shell is shown, hands the link to the TFT
    // import in a queued call that reads the hub's game-process flag when it runs, with
    // no target set. While the shell is not shown (the permission setup covers it, or the
    // window is not up yet), the latest link waits until the shell appears.
    void openURL(const QUrl& url);
    // A later launch asked for the main window: shows it, raised and active.
    void raiseMainWindow();

signals:
    // The global hot keys are to be registered again (permissions changed, the setup
    // closed, the dashboard asked).
    void hotkeyRefreshRequested();

private:
    // The main window's content appeared or went away.
    void contentAppeared();
    void contentDisappeared();
    // Shows or hides the main shell after the content or the permission setup changed.
    void updateMainShell();
    void mainShellAppeared();
    void mainShellDisappeared();
    // The main shell's handler of the hub's phase: champion select starts the
    // champion-select poll, any other phase stops it.
    void lifecyclePhaseChanged();

    // The construction steps, in their order.
    void buildCoordinators(const QStringList& arguments, Factories factories);
    // The QML engine with the kit, the shell's types and the application's context.
    void prepareEngine();
    void dispatchPendingLink();

    ScheduledTimer releaseTimer_;

    // First of all: from here on the system log keeps this process's entries for the log
    // export, so everything the construction logs is in it.
    const std::shared_ptr<SystemLogBuffer> systemLog_;
    bool launchedForPermissionSetup_ = false;
    // Built in the order of buildCoordinators and released in reverse: the overlay before
    // the engine and the hub, which it uses.
    std::unique_ptr<RiotGameDataCoordinator> riotGameDataCoordinator_;
    std::unique_ptr<AppLocaleManager> localeManager_;
    std::unique_ptr<LocalizedTexts> localizedTexts_;
    // What the first store found of the settings file, said once the window shows.
    std::unique_ptr<SettingsFileNotice> settingsFileNotice_;
    std::shared_ptr<LumarokBuildSyncService> buildSyncService_;
    std::shared_ptr<LumarokTftBuildSyncService> tftBuildSyncService_;
    std::unique_ptr<TftCompImportCoordinator> tftCompCoordinator_;
    std::shared_ptr<LeagueBuildStore> leagueBuildStore_;
    std::shared_ptr<LeagueClientWriteQueue> leagueClientWriteQueue_;
    std::unique_ptr<QQmlApplicationEngine> engine_;
    std::unique_ptr<QtTranslations> qtTranslations_;
    std::unique_ptr<OverlayCoordinator> overlayCoordinator_;
    std::unique_ptr<PermissionStatusMonitor> permissionMonitor_;
    std::unique_ptr<RecordingCoordinator> recordingCoordinator_;
    std::unique_ptr<ChampSelectImportCoordinator> champSelectCoordinator_;
    std::unique_ptr<AppUpdateCoordinator> updateCoordinator_;
    std::unique_ptr<LumarokPermissionSetupCoordinator> permissionSetupCoordinator_;
    std::unique_ptr<ShellServices> shellServices_;
    bool launchUpdateCheckStarted_ = false;
    // The latest link that came while the main shell was not shown.
    std::optional<QUrl> pendingLink_;
    bool contentShown_ = false;
    bool mainShellShown_ = false;
};

} // namespace lumarok
