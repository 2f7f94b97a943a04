#pragma once

// The application object: the composition root that builds and holds every long-lived
// coordinator, and the one main window.

#include <memory>

#include <QObject>
#include <QQmlApplicationEngine>
#include <QStringList>

class QQuickWindow;

namespace lumarok {

class LumarokApp final : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool launchedForPermissionSetup READ launchedForPermissionSetup CONSTANT)

public:
    static constexpr int minimumWidth = 1024;
    static constexpr int minimumHeight = 622;

    explicit LumarokApp(const QStringList& arguments, QObject* parent = nullptr);
    ~LumarokApp() override;

    // True when an argument is exactly "-PermissionSetup".
    static bool argumentsRequestPermissionSetup(const QStringList& arguments);

    bool launchedForPermissionSetup() const { return launchedForPermissionSetup_; }

    // Loads the main window. Returns false when it could not be created.
    bool showMainWindow();
    QQuickWindow* mainWindow() const;
    QQmlApplicationEngine& engine() { return *engine_; }

private:
    const bool launchedForPermissionSetup_;
    std::unique_ptr<QQmlApplicationEngine> engine_;
};

} // namespace lumarok
