/*
 * Guides the user through granting the system permissions and remembers when that is done.
 * presentIfNeeded decides whether the setup appears, polling calls refresh repeatedly to pick up
 * new grants, and completeSetup or postpone hides the setup and stops the polling. Grants are read
 * from the monitor's flags after a refresh, except for the direct probe in presentIfNeeded. Only
 * the completed flag is stored in the preferences.
 */
#include "app/core/permissions/LumarokPermissionSetupCoordinator.h"

#include "app/core/Observable.h"
#include "app/core/permissions/PermissionStatusMonitor.h"
#include "app/core/permissions/SystemPermissions.h"

namespace lumarok {

// Searches the known steps instead of casting, so a number outside the enum gives none.
// advanceStep relies on this to notice the end.
std::optional<LumarokPermissionSetupStep> permissionSetupStepFromRawValue(int rawValue)
{
    for (const auto step : allPermissionSetupSteps)
        if (static_cast<int>(step) == rawValue)
            return step;
    return std::nullopt;
}

bool isGranted(LumarokPermissionSetupStep step, const PermissionStatusMonitor& monitor)
{
    switch (step) {
    case LumarokPermissionSetupStep::screenCapture: return monitor.hasScreenCaptureAccess();
    case LumarokPermissionSetupStep::accessibility: return monitor.hasAccessibilityAccess();
    case LumarokPermissionSetupStep::inputMonitoring:
        // Accessibility access also satisfies this step, so granting it alone verifies two steps
        // at once.
        return monitor.hasListenEventAccess() || monitor.hasAccessibilityAccess();
    }
    return false;
}

LumarokPermissionSetupCoordinator::LumarokPermissionSetupCoordinator(AppPreferencesStore preferencesStore,
                                                                     Scheduler& scheduler, QObject* parent)
    : QObject(parent)
    , preferencesStore_(std::move(preferencesStore))
    , scheduler_(scheduler)
{
}

bool LumarokPermissionSetupCoordinator::requiredPermissionsGranted(const PermissionStatusMonitor& monitor)
{
    return monitor.hasScreenCaptureAccess() && (monitor.hasAccessibilityAccess() || monitor.hasListenEventAccess());
}

void LumarokPermissionSetupCoordinator::presentIfNeeded(bool forced, PermissionStatusMonitor& monitor)
{
    // Refreshed before any early return, so the verified steps are current whether or not the
    // setup is shown.
    refresh(monitor);
    if (forced) {
        setPresented(true);
        return;
    }
    AppPreferences preferences = preferencesStore_.load();
    // Once completion is stored, an unforced call ends here without probing, even if a permission
    // has been withdrawn since.
    if (preferences.permissionSetupCompleted)
        return;
    // Asked directly, not through the monitor's stored flags.
    PermissionProbe& probe = monitor.probe();
    if (SystemPermissions::screenCaptureGranted(probe)
        && (SystemPermissions::accessibilityGranted(probe) || SystemPermissions::inputMonitoringGranted(probe))) {
        // Everything needed is already granted, so completion is recorded and the setup is not
        // shown.
        recordCompletion(preferences);
        return;
    }
    setPresented(true);
}

void LumarokPermissionSetupCoordinator::refresh(PermissionStatusMonitor& monitor)
{
    monitor.refresh();
    std::optional<LumarokPermissionSetupStep> added;
    for (const auto step : allPermissionSetupSteps) {
        // The insert runs only for a granted step and succeeds only the first time, so each step
        // is announced once. Nothing here takes a step out again, so it stays verified even if the
        // permission is later withdrawn.
        if (isGranted(step, monitor) && verifiedSteps_.insert(step).second) {
            added = step;
            emit verifiedStepsChanged();
        }
    }
    // When several steps become verified in one pass, the last in list order is reported. A pass
    // with nothing new leaves the previous value standing.
    if (added)
        setJustVerifiedStep(added);
}

void LumarokPermissionSetupCoordinator::startPolling(PermissionStatusMonitor& monitor)
{
    // Read before the timer is replaced, so restarting a running poll does not signal a change.
    const bool wasPolling = isPolling();
    // The timer dies with this coordinator; a monitor that is gone ends the ticks' work.
    pollTimer_ = scheduler_.every(pollInterval, [this, target = QPointer<PermissionStatusMonitor>(&monitor)] {
        if (target)
            refresh(*target);
    });
    if (!wasPolling)
        emit isPollingChanged();
}

void LumarokPermissionSetupCoordinator::stopPolling()
{
    const bool wasPolling = isPolling();
    pollTimer_.cancel();
    if (wasPolling)
        emit isPollingChanged();
}

void LumarokPermissionSetupCoordinator::advanceStep()
{
    // The notice of the last verified step is cleared even on the final step, where there is no
    // next one and currentStep_ stays as it is.
    setJustVerifiedStep(std::nullopt);
    const auto next = permissionSetupStepFromRawValue(static_cast<int>(currentStep_) + 1);
    if (next)
        assignIfChanged(currentStep_, *next, [this] { emit currentStepChanged(); });
}

void LumarokPermissionSetupCoordinator::completeSetup(PermissionStatusMonitor& monitor)
{
    // Recorded without checking what is granted: finishing the setup is enough to keep later
    // unforced calls from showing it.
    recordCompletion(preferencesStore_.load());
    monitor.refresh();
    setPresented(false);
    stopPolling();
}

void LumarokPermissionSetupCoordinator::postpone()
{
    // Stores nothing, so a later presentIfNeeded can show the setup again.
    setPresented(false);
    stopPolling();
}

QList<int> LumarokPermissionSetupCoordinator::verifiedStepValues() const
{
    QList<int> values;
    for (const auto step : verifiedSteps_)
        values.append(static_cast<int>(step));
    return values;
}

void LumarokPermissionSetupCoordinator::setPresented(bool presented)
{
    assignIfChanged(isPresented_, presented, [this] { emit isPresentedChanged(); });
}

void LumarokPermissionSetupCoordinator::setJustVerifiedStep(std::optional<LumarokPermissionSetupStep> step)
{
    assignIfChanged(justVerifiedStep_, step, [this] { emit justVerifiedStepChanged(); });
}

void LumarokPermissionSetupCoordinator::recordCompletion(AppPreferences preferences)
{
    // Changes one flag in a copy of the loaded preferences, so the other settings are saved back
    // as they were loaded.
    preferences.permissionSetupCompleted = true;
    try {
        preferencesStore_.save(preferences);
    } catch (...) {
        // Not recorded: offered again at the next start unless everything is granted.
    }
}

} // namespace lumarok
