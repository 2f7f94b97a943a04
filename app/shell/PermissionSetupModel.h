#pragma once

// What app/qml/shell/LumarokPermissionSetupView.qml shows and does over the application's
// setup coordinator and permission monitor: the three steps' texts, whether the current
// step is granted, the success banner, the next and finish buttons, and the buttons'
// actions. While shown it polls through the coordinator and re-reads on every change of
// a permission flag. Made by the view; holds no state of the setup. Main thread.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>

#include "app/core/permissions/LumarokPermissionSetupCoordinator.h"
#include "app/core/permissions/PermissionStatusMonitor.h"

namespace lumarok {

struct PermissionSetupStepTexts {
    const char* titleKey;
    const char* descriptionKey;
    const char* openSettingsKey;
    const char* paneAnchor;
};

// The texts and the privacy pane of a step.
const PermissionSetupStepTexts& permissionSetupStepTexts(LumarokPermissionSetupStep step);

class PermissionSetupModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(lumarok::LumarokPermissionSetupCoordinator* coordinator READ coordinator WRITE setCoordinator NOTIFY stateChanged)
    Q_PROPERTY(lumarok::PermissionStatusMonitor* monitor READ monitor WRITE setMonitor NOTIFY stateChanged)
    // [{step, titleKey, isCurrent, isVerified}] in the steps' order.
    Q_PROPERTY(QVariantList steps READ steps NOTIFY stateChanged)
    Q_PROPERTY(QString currentTitleKey READ currentTitleKey NOTIFY stateChanged)
    Q_PROPERTY(QString currentDescriptionKey READ currentDescriptionKey NOTIFY stateChanged)
    Q_PROPERTY(QString currentOpenSettingsKey READ currentOpenSettingsKey NOTIFY stateChanged)
    // The open-settings button is offered only where the platform has privacy pages.
    Q_PROPERTY(bool showOpenSettings READ showOpenSettings NOTIFY stateChanged)
    Q_PROPERTY(bool showSuccess READ showSuccess NOTIFY stateChanged)
    Q_PROPERTY(bool showNext READ showNext NOTIFY stateChanged)
    Q_PROPERTY(bool showFinish READ showFinish NOTIFY stateChanged)

public:
    explicit PermissionSetupModel(QObject* parent = nullptr);
    ~PermissionSetupModel() override;

    LumarokPermissionSetupCoordinator* coordinator() const { return coordinator_; }
    void setCoordinator(LumarokPermissionSetupCoordinator* coordinator);
    PermissionStatusMonitor* monitor() const { return monitor_; }
    void setMonitor(PermissionStatusMonitor* monitor);

    QVariantList steps() const;
    QString currentTitleKey() const;
    QString currentDescriptionKey() const;
    QString currentOpenSettingsKey() const;
    bool currentGranted() const;
    bool showOpenSettings() const;
    bool showSuccess() const;
    bool showNext() const;
    bool showFinish() const;

    // The view appeared: polls every 1.2 s and reads the permissions once.
    Q_INVOKABLE void shown();
    // The view went away: the poll stops.
    Q_INVOKABLE void hidden();
    // Opens the current step's privacy pane, asks for every missing permission (with the
    // accessibility prompt) and reads the permissions again.
    Q_INVOKABLE void openSettings();
    // Reads the permissions again and verifies what is granted.
    Q_INVOKABLE void verify();
    Q_INVOKABLE void later();
    Q_INVOKABLE void next();
    Q_INVOKABLE void finish();

signals:
    void stateChanged();

private:
    bool ready() const { return coordinator_ && monitor_; }
    void connectSources();
    void permissionChanged();

    QPointer<LumarokPermissionSetupCoordinator> coordinator_;
    QPointer<PermissionStatusMonitor> monitor_;
    bool isShown_ = false;
};

} // namespace lumarok
