/*
 * Holds a cached copy of the three permission flags and keeps it in step with the probe. refresh
 * does the re-reading, whether the timer, an application activation or a direct call triggers it.
 * A change is reported by the flag's own signal first and then, once per refresh, by the stored
 * callback. startMonitoring sets up the timer and the activation observer, and stopMonitoring
 * takes both down.
 */
#include "app/core/permissions/PermissionStatusMonitor.h"

#include <QGuiApplication>

#include "app/core/Observable.h"
#include "app/core/permissions/SystemPermissions.h"

namespace lumarok {

PermissionStatusMonitor::PermissionStatusMonitor(PermissionProbe& probe, Scheduler& scheduler, QObject* parent)
    : QObject(parent)
    , probe_(probe)
    , scheduler_(scheduler)
    , hasScreenCaptureAccess_(SystemPermissions::screenCaptureGranted(probe))
    , hasAccessibilityAccess_(SystemPermissions::accessibilityGranted(probe))
    , hasListenEventAccess_(SystemPermissions::inputMonitoringGranted(probe))
{
}

PermissionStatusMonitor::~PermissionStatusMonitor()
{
    QObject::disconnect(activeObserver_);
}

void PermissionStatusMonitor::refresh()
{
    // The old values are kept so that one comparison after the three updates decides about the
    // callback: two flags flipping gives two signals but a single call.
    const bool screenCapture = hasScreenCaptureAccess_;
    const bool accessibility = hasAccessibilityAccess_;
    const bool listenEvent = hasListenEventAccess_;

    assignIfChanged(hasScreenCaptureAccess_, SystemPermissions::screenCaptureGranted(probe_),
                    [this] { emit hasScreenCaptureAccessChanged(); });
    assignIfChanged(hasAccessibilityAccess_, SystemPermissions::accessibilityGranted(probe_),
                    [this] { emit hasAccessibilityAccessChanged(); });
    assignIfChanged(hasListenEventAccess_, SystemPermissions::inputMonitoringGranted(probe_),
                    [this] { emit hasListenEventAccessChanged(); });

    const bool changed = screenCapture != hasScreenCaptureAccess_ || accessibility != hasAccessibilityAccess_
                         || listenEvent != hasListenEventAccess_;
    // The callback is empty until startMonitoring stores one, and calling an empty std::function
    // throws.
    if (changed && onPermissionsUpdated_)
        onPermissionsUpdated_();
}

void PermissionStatusMonitor::startMonitoring(std::function<void()> onPermissionsUpdated)
{
    // Stored before the first refresh, so a change found by that refresh already reaches the new
    // callback.
    onPermissionsUpdated_ = std::move(onPermissionsUpdated);
    refresh();

    // Read before the timer is replaced, so a restart while monitoring emits no
    // isMonitoringChanged.
    const bool wasMonitoring = isMonitoring();
    // The timer dies with this object, so a tick never reaches a destroyed monitor.
    refreshTimer_ = scheduler_.every(refreshInterval, [this] { refresh(); });
    if (!wasMonitoring)
        emit isMonitoringChanged();

    // Without this, a second start would leave two observers and each activation would queue two
    // refreshes.
    QObject::disconnect(activeObserver_);
    if (auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        activeObserver_ = connect(application, &QGuiApplication::applicationStateChanged, this,
                                  [this](Qt::ApplicationState state) {
                                      // The queued call lets the state change finish first;
                                      // refresh then runs from the event loop.
                                      if (state == Qt::ApplicationActive)
                                          QMetaObject::invokeMethod(this, &PermissionStatusMonitor::refresh,
                                                                    Qt::QueuedConnection);
                                  });
    }
}

void PermissionStatusMonitor::stopMonitoring()
{
    const bool wasMonitoring = isMonitoring();
    refreshTimer_.cancel();
    QObject::disconnect(activeObserver_);
    activeObserver_ = {};
    if (wasMonitoring)
        emit isMonitoringChanged();
}

} // namespace lumarok
