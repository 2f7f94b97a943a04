/*
 * Builds the long-lived objects, loads the QML window and ties their work to the window and the
 * application state. The constructor makes the objects and connects their signals;
 * showMainWindow() then hands them to QML and loads the view. After that, showing or hiding the
 * window starts or stops the permission work, and activating the application refreshes the locale.
 */
#include "app/core/LumarokApp.h"

#include <QGuiApplication>
#include <QQmlContext>
#include <QQuickWindow>

#include "VedaZiv/Support/Log.h"
#include "app/core/log/SystemLogBuffer.h"

namespace lumarok {

LumarokApp::LumarokApp(const QStringList& arguments, QObject* parent)
    : QObject(parent)
    , launchedForPermissionSetup_(argumentsRequestPermissionSetup(arguments))
    , permissionMonitor_(std::make_unique<PermissionStatusMonitor>())
    , localeManager_(std::make_unique<AppLocaleManager>(std::make_shared<AppPreferencesStore>()))
    , localizedTexts_(std::make_unique<LocalizedTexts>(localeManager_.get()))
    , permissionSetupCoordinator_(std::make_unique<LumarokPermissionSetupCoordinator>())
    , engine_(std::make_unique<QQmlApplicationEngine>())
{
    // From here on the system log keeps this process's entries for the log export.
    SystemLogBuffer::shared();

    if (auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        connect(application, &QGuiApplication::applicationStateChanged, this, &LumarokApp::applicationStateChanged);
    // Closing the permission setup asks for a hotkey refresh; opening it does not.
    connect(permissionSetupCoordinator_.get(), &LumarokPermissionSetupCoordinator::isPresentedChanged, this, [this] {
        if (!permissionSetupCoordinator_->isPresented())
            emit hotkeyRefreshRequested();
    });
}

// Members are destroyed in reverse order of declaration, so the QML engine goes before the texts
// and the locale manager that its bindings read.
LumarokApp::~LumarokApp() = default;

bool LumarokApp::argumentsRequestPermissionSetup(const QStringList& arguments)
{
    return arguments.contains(QStringLiteral("-PermissionSetup"), Qt::CaseSensitive);
}

bool LumarokApp::showMainWindow()
{
    // The context properties must be set before load(), since the bindings in Main.qml are first
    // evaluated while it loads.
    engine_->rootContext()->setContextProperty(QStringLiteral("lumarokApp"), this);
    // Every view reaches the resolved locale and the catalog's texts through these.
    engine_->rootContext()->setContextProperty(QStringLiteral("localeManager"), localeManager_.get());
    engine_->rootContext()->setContextProperty(QStringLiteral("L"), localizedTexts_.get());
    engine_->load(QUrl(QStringLiteral("qrc:/qml/Main.qml")));
    // Null when loading gave no root object or when the first one is not a window.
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
    // A window that became visible during load() did so before the connection above existed, so
    // its first appearance is handled here.
    if (mainWindow()->isVisible())
        contentAppeared();
    return true;
}

void LumarokApp::applicationStateChanged(Qt::ApplicationState state)
{
    if (state == Qt::ApplicationActive)
        localeManager_->refreshFromSystemLocale();
}

// Runs at each showing of the window, so monitoring that stopped when it was hidden starts again.
void LumarokApp::contentAppeared()
{
    permissionMonitor_->startMonitoring([this] { emit hotkeyRefreshRequested(); });
    permissionSetupCoordinator_->presentIfNeeded(launchedForPermissionSetup_, *permissionMonitor_);
}

void LumarokApp::contentDisappeared()
{
    permissionMonitor_->stopMonitoring();
    permissionSetupCoordinator_->stopPolling();
}

QQuickWindow* LumarokApp::mainWindow() const
{
    const auto roots = engine_->rootObjects();
    return roots.isEmpty() ? nullptr : qobject_cast<QQuickWindow*>(roots.first());
}

} // namespace lumarok
