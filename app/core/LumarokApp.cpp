#include "app/core/LumarokApp.h"

#include <QQmlContext>
#include <QQuickWindow>

#include "VedaZiv/Support/Log.h"
#include "app/core/log/SystemLogBuffer.h"

namespace lumarok {

LumarokApp::LumarokApp(const QStringList& arguments, QObject* parent)
    : QObject(parent)
    , launchedForPermissionSetup_(argumentsRequestPermissionSetup(arguments))
    , engine_(std::make_unique<QQmlApplicationEngine>())
{
    // From here on the system log keeps this process's entries for the log export.
    SystemLogBuffer::shared();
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
    return true;
}

QQuickWindow* LumarokApp::mainWindow() const
{
    const auto roots = engine_->rootObjects();
    return roots.isEmpty() ? nullptr : qobject_cast<QQuickWindow*>(roots.first());
}

} // namespace lumarok
