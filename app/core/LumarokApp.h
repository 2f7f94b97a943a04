#pragma once

// The application object: the composition root that builds and holds every long-lived
// coordinator, and the one main window.

#include <memory>

#include <QObject>
#include <QQmlApplicationEngine>
#include <QStringList>

#include "app/core/AppLocaleManager.h"
#include "app/core/LocalizedTexts.h"

class QQuickWindow;

namespace lumarok {

class LumarokApp final : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool launchedForPermissionSetup READ launchedForPermissionSetup CONSTANT)
    Q_PROPERTY(lumarok::AppLocaleManager* localeManager READ localeManager CONSTANT)

public:
    static constexpr int minimumWidth = 1024;
    static constexpr int minimumHeight = 622;

    explicit LumarokApp(const QStringList& arguments, QObject* parent = nullptr);
    ~LumarokApp() override;

    // True when an argument is exactly "-PermissionSetup".
    static bool argumentsRequestPermissionSetup(const QStringList& arguments);

    bool launchedForPermissionSetup() const { return launchedForPermissionSetup_; }
    AppLocaleManager* localeManager() const { return localeManager_.get(); }

    // Loads the main window. Returns false when it could not be created.
    bool showMainWindow();
    QQuickWindow* mainWindow() const;
    QQmlApplicationEngine& engine() { return *engine_; }

    // The application became active, inactive or hidden: becoming active resolves an
    // automatic language from the system again.
    void applicationStateChanged(Qt::ApplicationState state);

private:
    const bool launchedForPermissionSetup_;
    std::unique_ptr<AppLocaleManager> localeManager_;
    std::unique_ptr<LocalizedTexts> localizedTexts_;
    std::unique_ptr<QQmlApplicationEngine> engine_;
};

} // namespace lumarok
