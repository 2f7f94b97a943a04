/*
 * Computes a permission setup page's state from two sources: the coordinator, which holds the
 * current step and what is verified, and the monitor, which holds the permission flags. Apart from
 * whether the page is shown, nothing is cached; the getters work out their values on each read,
 * and stateChanged tells the view to read them again. Until both sources are set the getters give
 * empty or false. A changed flag goes from the monitor to the view and, while the page is shown,
 * on to the coordinator, whose own changes come back as stateChanged.
 */
#include "app/shell/PermissionSetupModel.h"

#include <QVariantMap>

#include "app/core/permissions/SystemPermissions.h"

namespace lumarok {

const PermissionSetupStepTexts& permissionSetupStepTexts(LumarokPermissionSetupStep step)
{
    // Indexed by the step's numeric value, so the rows must stand in the enum's order; a step
    // added there without a row here would read past the end.
    static const PermissionSetupStepTexts texts[] = {
        {"setup.permission.step.screen_capture.title", "setup.permission.step.screen_capture.description",
         "app.control.action.open_screen_capture", "Privacy_ScreenCapture"},
        {"setup.permission.step.accessibility.title", "setup.permission.step.accessibility.description",
         "app.control.action.open_accessibility", "Privacy_Accessibility"},
        {"setup.permission.step.input_monitoring.title", "setup.permission.step.input_monitoring.description",
         "app.control.action.open_input_monitoring", "Privacy_ListenEvent"},
    };
    return texts[static_cast<int>(step)];
}

PermissionSetupModel::PermissionSetupModel(QObject* parent)
    : QObject(parent)
{
}

PermissionSetupModel::~PermissionSetupModel()
{
    // The coordinator is not owned here and may live on, so its poll is stopped with the page even
    // when the view never called hidden().
    hidden();
}

void PermissionSetupModel::setCoordinator(LumarokPermissionSetupCoordinator* coordinator)
{
    if (!coordinator || coordinator_)
        return;
    coordinator_ = coordinator;
    connectSources();
}

void PermissionSetupModel::setMonitor(PermissionStatusMonitor* monitor)
{
    if (!monitor || monitor_)
        return;
    monitor_ = monitor;
    connectSources();
}

// Both setters call this, and only the second call finds both sources, so they may be set in
// either order and each signal is connected once.
void PermissionSetupModel::connectSources()
{
    if (!ready())
        return;
    for (auto signal : {&LumarokPermissionSetupCoordinator::currentStepChanged,
                        &LumarokPermissionSetupCoordinator::verifiedStepsChanged,
                        &LumarokPermissionSetupCoordinator::justVerifiedStepChanged})
        connect(coordinator_.data(), signal, this, &PermissionSetupModel::stateChanged);
    for (auto signal : {&PermissionStatusMonitor::hasScreenCaptureAccessChanged,
                        &PermissionStatusMonitor::hasAccessibilityAccessChanged,
                        &PermissionStatusMonitor::hasListenEventAccessChanged})
        connect(monitor_.data(), signal, this, &PermissionSetupModel::permissionChanged);
    emit stateChanged();
}

void PermissionSetupModel::permissionChanged()
{
    // The view hears of the flag first; what the coordinator's refresh then changes arrives as
    // further stateChanged signals.
    emit stateChanged();
    // A changed flag verifies at once while the setup is on screen.
    if (isShown_ && ready())
        coordinator_->refresh(*monitor_);
}

QVariantList PermissionSetupModel::steps() const
{
    QVariantList rows;
    if (!ready())
        return rows;
    for (const auto step : allPermissionSetupSteps) {
        QVariantMap row;
        row.insert(QStringLiteral("step"), static_cast<int>(step));
        row.insert(QStringLiteral("titleKey"), QString::fromLatin1(permissionSetupStepTexts(step).titleKey));
        row.insert(QStringLiteral("isCurrent"), step == coordinator_->currentStep());
        row.insert(QStringLiteral("isVerified"), coordinator_->verifiedSteps().contains(step));
        rows.append(row);
    }
    return rows;
}

QString PermissionSetupModel::currentTitleKey() const
{
    return ready() ? QString::fromLatin1(permissionSetupStepTexts(coordinator_->currentStep()).titleKey) : QString();
}

QString PermissionSetupModel::currentDescriptionKey() const
{
    return ready() ? QString::fromLatin1(permissionSetupStepTexts(coordinator_->currentStep()).descriptionKey) : QString();
}

QString PermissionSetupModel::currentOpenSettingsKey() const
{
    return ready() ? QString::fromLatin1(permissionSetupStepTexts(coordinator_->currentStep()).openSettingsKey) : QString();
}

bool PermissionSetupModel::currentGranted() const
{
    // Goes by the monitor's flag as it is now, not by verifiedSteps(), so a permission that is
    // withdrawn counts as missing again.
    return ready() && isGranted(coordinator_->currentStep(), *monitor_);
}

bool PermissionSetupModel::showOpenSettings() const
{
    return ready() && SystemPermissions::canOpenPrivacySettings(monitor_->probe());
}

bool PermissionSetupModel::showSuccess() const
{
    // Either is enough: the flag is set now, or the coordinator names the current step as the one
    // just verified.
    return ready() && (currentGranted() || coordinator_->justVerifiedStep() == coordinator_->currentStep());
}

bool PermissionSetupModel::showNext() const
{
    // currentGranted() is false until both sources are set, so it also guards the coordinator's
    // use after it. Input monitoring is the last step and has no next one.
    return currentGranted() && coordinator_->currentStep() != LumarokPermissionSetupStep::inputMonitoring;
}

bool PermissionSetupModel::showFinish() const
{
    return ready() && LumarokPermissionSetupCoordinator::requiredPermissionsGranted(*monitor_);
}

void PermissionSetupModel::shown()
{
    if (!ready())
        return;
    // Set before the poll and the refresh, so that a flag changing during either is already
    // verified by permissionChanged(). Both sources must be set by now; an earlier call leaves the
    // page counted as not shown.
    isShown_ = true;
    coordinator_->startPolling(*monitor_);
    coordinator_->refresh(*monitor_);
}

void PermissionSetupModel::hidden()
{
    // Needs no monitor, unlike shown(), so the destructor can call it in any state, also a second
    // time.
    isShown_ = false;
    if (coordinator_)
        coordinator_->stopPolling();
}

void PermissionSetupModel::openSettings()
{
    if (!ready())
        return;
    PermissionProbe& probe = monitor_->probe();
    SystemPermissions::openPrivacySettings(permissionSetupStepTexts(coordinator_->currentStep()).paneAnchor, probe);
    SystemPermissions::requestMissingPermissions(true, probe);
    monitor_->refresh();
}

void PermissionSetupModel::verify()
{
    if (!ready())
        return;
    // The monitor is read first so that the coordinator judges by fresh flags. Its refresh is
    // asked for here as well because permissionChanged() runs only when a flag has changed.
    monitor_->refresh();
    coordinator_->refresh(*monitor_);
}

void PermissionSetupModel::later()
{
    if (ready())
        coordinator_->postpone();
}

void PermissionSetupModel::next()
{
    if (ready())
        coordinator_->advanceStep();
}

void PermissionSetupModel::finish()
{
    if (ready())
        coordinator_->completeSetup(*monitor_);
}

} // namespace lumarok
