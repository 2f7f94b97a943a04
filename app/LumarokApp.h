#pragma once

// The application object: the composition root that builds and holds every long-lived
// coordinator, and the one main window.

#include <functional>
#include <memory>

#include <QObject>
#include <QQmlApplicationEngine>
#include <QStringList>

#include "app/core/AppLocaleManager.h"
#include "app/core/LocalizedTexts.h"
#include "app/core/permissions/LumarokPermissionSetupCoordinator.h"
#include "app/core/permissions/PermissionStatusMonitor.h"
#include "app/hub/RiotGameDataCoordinator.h"
#include "app/overlay/GameProcessMonitor.h"
#include "app/shell/MainShellModel.h"
#include "app/update/AppUpdateCoordinator.h"

class QQuickWindow;

namespace lumarok {

class SystemLogBuffer;

class LumarokApp final : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool launchedForPermissionSetup READ launchedForPermissionSetup CONSTANT)
    Q_PROPERTY(lumarok::PermissionStatusMonitor* permissionMonitor READ permissionMonitor CONSTANT)
    Q_PROPERTY(lumarok::LumarokPermissionSetupCoordinator* permissionSetupCoordinator READ permissionSetupCoordinator CONSTANT)
    Q_PROPERTY(lumarok::AppLocaleManager* localeManager READ localeManager CONSTANT)
    Q_PROPERTY(lumarok::RiotGameDataCoordinator* riotGameDataCoordinator READ riotGameDataCoordinator CONSTANT)
    Q_PROPERTY(lumarok::AppUpdateCoordinator* updateCoordinator READ updateCoordinator CONSTANT)

public:
    static constexpr int minimumWidth = 1024;
    static constexpr int minimumHeight = 622;

    // Builds the game data hub; the application's one hub comes from
    // RiotGameDataCoordinator::makeDefault.
    using HubFactory = std::function<std::unique_ptr<RiotGameDataCoordinator>()>;

    // Builds the game process monitor; the application's one is a GameProcessMonitor over
    // the system's process table and the shared facade.
    using GameMonitorFactory = std::function<std::unique_ptr<GameProcessMonitorProtocol>()>;

    explicit LumarokApp(const QStringList& arguments, HubFactory makeHub = {}, QObject* parent = nullptr,
                        GameMonitorFactory makeGameMonitor = {});
    ~LumarokApp() override;

    // True when an argument is exactly "-PermissionSetup".
    static bool argumentsRequestPermissionSetup(const QStringList& arguments);

    bool launchedForPermissionSetup() const { return launchedForPermissionSetup_; }
    PermissionStatusMonitor* permissionMonitor() const { return permissionMonitor_.get(); }
    LumarokPermissionSetupCoordinator* permissionSetupCoordinator() const { return permissionSetupCoordinator_.get(); }
    AppLocaleManager* localeManager() const { return localeManager_.get(); }
    RiotGameDataCoordinator* riotGameDataCoordinator() const { return riotGameDataCoordinator_.get(); }
    // Whether a game runs, for the overlay; it runs while overlay auto-start is on.
    GameProcessMonitorProtocol& gameProcessMonitor() const { return *gameProcessMonitor_; }
    AppUpdateCoordinator* updateCoordinator() const { return updateCoordinator_.get(); }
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

    // The application became active, inactive or hidden: becoming active resolves an
    // automatic language from the system again and refreshes the hub.
    void applicationStateChanged(Qt::ApplicationState state);

signals:
    // The permissions changed or the permission setup closed: the global hot keys
    // (overlay, recording) are registered again.
    void hotkeyRefreshRequested();

private:
    // The main window's content appeared or went away.
    void contentAppeared();
    void contentDisappeared();
    // Shows or hides the main shell after the content or the permission setup changed.
    void updateMainShell();
    void mainShellAppeared();
    void mainShellDisappeared();

    // First of all: from here on the system log keeps this process's entries for the log
    // export, so everything the construction logs is in it.
    const std::shared_ptr<SystemLogBuffer> systemLog_;
    const bool launchedForPermissionSetup_;
    std::unique_ptr<RiotGameDataCoordinator> riotGameDataCoordinator_;
    std::unique_ptr<GameProcessMonitorProtocol> gameProcessMonitor_;
    std::unique_ptr<PermissionStatusMonitor> permissionMonitor_;
    std::unique_ptr<AppLocaleManager> localeManager_;
    std::unique_ptr<LocalizedTexts> localizedTexts_;
    std::unique_ptr<LumarokPermissionSetupCoordinator> permissionSetupCoordinator_;
    std::unique_ptr<AppUpdateCoordinator> updateCoordinator_;
    std::unique_ptr<ShellServices> shellServices_;
    bool launchUpdateCheckStarted_ = false;
    std::unique_ptr<QQmlApplicationEngine> engine_;
    bool contentShown_ = false;
    bool mainShellShown_ = false;
};

} // namespace lumarok
