#pragma once

// The observable state of the three privacy permissions. While monitoring it re-reads
// them every 5 s and whenever the application becomes active, and calls its callback
// after every refresh in which a permission changed.

#include <functional>

#include <QMetaObject>
#include <QObject>

#include "app/core/async/Scheduler.h"
#include "app/platform/PermissionProbe.h"

namespace lumarok {

class PermissionStatusMonitor final : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool hasScreenCaptureAccess READ hasScreenCaptureAccess NOTIFY hasScreenCaptureAccessChanged)
    Q_PROPERTY(bool hasAccessibilityAccess READ hasAccessibilityAccess NOTIFY hasAccessibilityAccessChanged)
    Q_PROPERTY(bool hasListenEventAccess READ hasListenEventAccess NOTIFY hasListenEventAccessChanged)
    Q_PROPERTY(bool isMonitoring READ isMonitoring NOTIFY isMonitoringChanged)

public:
    static constexpr Scheduler::Duration refreshInterval{5000};

    // Reads the state once; starts nothing.
    explicit PermissionStatusMonitor(PermissionProbe& probe = PermissionProbe::system(),
                                     Scheduler& scheduler = Scheduler::main(), QObject* parent = nullptr);
    ~PermissionStatusMonitor() override;

    bool hasScreenCaptureAccess() const { return hasScreenCaptureAccess_; }
    bool hasAccessibilityAccess() const { return hasAccessibilityAccess_; }
    bool hasListenEventAccess() const { return hasListenEventAccess_; }
    bool isMonitoring() const { return refreshTimer_.isActive(); }

    PermissionProbe& probe() const { return probe_; }

    // Re-reads the three permissions; calls the callback once when any of them changed.
    Q_INVOKABLE void refresh();

    // Stores the callback, refreshes at once, then every 5 s and on each activation.
    void startMonitoring(std::function<void()> onPermissionsUpdated);
    // Stops the timer and the activation observer; the callback stays stored.
    Q_INVOKABLE void stopMonitoring();

signals:
    void hasScreenCaptureAccessChanged();
    void hasAccessibilityAccessChanged();
    void hasListenEventAccessChanged();
    void isMonitoringChanged();

private:
    PermissionProbe& probe_;
    Scheduler& scheduler_;
    bool hasScreenCaptureAccess_ = false;
    bool hasAccessibilityAccess_ = false;
    bool hasListenEventAccess_ = false;
    ScheduledTimer refreshTimer_;
    std::function<void()> onPermissionsUpdated_;
    QMetaObject::Connection activeObserver_;
};

} // namespace lumarok
