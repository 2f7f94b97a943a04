#include "app/core/LumarokApp.h"

#include <QQmlContext>
#include <QQuickWindow>

#include "VedaZiv/Support/Log.h"
#include "app/core/log/SystemLogBuffer.h"

namespace lumarok {

LumarokApp::LumarokApp(const QStringList& arguments, QObject* parent)
    : QObject(parent)
    , launchedForPermissionSetup_(argumentsRequestPermissionSetup(arguments))
    , permissionMonitor_(std::make_unique<PermissionStatusMonitor>())
    , permissionSetupCoordinator_(std::make_unique<LumarokPermissionSetupCoordinator>())
    , engine_(std::make_unique<QQmlApplicationEngine>())
{
    // From here on the system log keeps this process's entries for the log export.
    SystemLogBuffer::shared();

    connect(permissionSetupCoordinator_.get(), &LumarokPermissionSetupCoordinator::isPresentedChanged, this, [this] {
        if (!permissionSetupCoordinator_->isPresented())
            emit hotkeyRefreshRequested();
    });
}

LumarokApp::~LumarokApp() = default;

bool LumarokApp::argumentsRequestPermissionSetup(const QStringList& arguments)
{
    return arguments.contains(QStringLiteral("-PermissionSetup"), Qt::CaseSensitive);
}

bool LumarokApp::showMainWindow()
{
    engine_->rootContext()->setContextProperty(QStringLiteral("lumarokApp"), this);
    engine_->load(QUrl(QStringLiteral("qrc:/qml/Main.qml")));
    if (!mainWindow()) {
        vedaziv::log::logger("quillmore.Lumarok", "LumarokApp")->error("Hauptfenster konnte nicht geladen werden");
        return false;
    }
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
