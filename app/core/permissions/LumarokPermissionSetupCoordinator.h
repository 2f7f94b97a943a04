#pragma once

// The first-run permission setup: leads the user through screen capture, accessibility
// and input monitoring, one step at a time, decides at start whether the setup is shown
// and records its completion in the preferences.

#include <array>
#include <optional>
#include <set>

#include <QList>
#include <QObject>
#include <QPointer>

#include "app/core/AppPreferences.h"
#include "app/core/async/Scheduler.h"

namespace lumarok {

class PermissionStatusMonitor;

enum class LumarokPermissionSetupStep { screenCapture = 0, accessibility = 1, inputMonitoring = 2 };

inline constexpr std::array<LumarokPermissionSetupStep, 3> allPermissionSetupSteps{
    LumarokPermissionSetupStep::screenCapture, LumarokPermissionSetupStep::accessibility,
    LumarokPermissionSetupStep::inputMonitoring};

// The step with this identifier (its raw value); any other number is no step.
std::optional<LumarokPermissionSetupStep> permissionSetupStepFromRawValue(int rawValue);
// Whether the monitor shows the step's permission granted; granted accessibility also
// satisfies the input-monitoring step.
bool isGranted(LumarokPermissionSetupStep step, const PermissionStatusMonitor& monitor);

class LumarokPermissionSetupCoordinator final : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isPresented READ isPresented NOTIFY isPresentedChanged)
    Q_PROPERTY(int currentStep READ currentStepValue NOTIFY currentStepChanged)
    Q_PROPERTY(QList<int> verifiedSteps READ verifiedStepValues NOTIFY verifiedStepsChanged)
    Q_PROPERTY(int justVerifiedStep READ justVerifiedStepValue NOTIFY justVerifiedStepChanged)
    Q_PROPERTY(bool isPolling READ isPolling NOTIFY isPollingChanged)

public:
    static constexpr Scheduler::Duration pollInterval{1200};

    explicit LumarokPermissionSetupCoordinator(AppPreferencesStore preferencesStore = AppPreferencesStore(),
                                               Scheduler& scheduler = Scheduler::main(), QObject* parent = nullptr);

    bool isPresented() const { return isPresented_; }
    LumarokPermissionSetupStep currentStep() const { return currentStep_; }
    const std::set<LumarokPermissionSetupStep>& verifiedSteps() const { return verifiedSteps_; }
    std::optional<LumarokPermissionSetupStep> justVerifiedStep() const { return justVerifiedStep_; }
    bool isPolling() const { return pollTimer_.isActive(); }

    // Screen capture and (accessibility or input monitoring), as the monitor shows them.
    static bool requiredPermissionsGranted(const PermissionStatusMonitor& monitor);

    // At the appearance of the main window's content: shows the setup when forced, or
    // when it was never completed and the required permissions are missing; records
    // completion when they are all there.
    void presentIfNeeded(bool forced, PermissionStatusMonitor& monitor);
    // Refreshes the monitor and adds every step now granted to the verified steps.
    void refresh(PermissionStatusMonitor& monitor);
    // Refreshes every 1.2 s until the setup closes.
    void startPolling(PermissionStatusMonitor& monitor);
    // Stops the poll.
    void stopPolling();
    // Screen capture, then accessibility, then input monitoring (where it stays).
    void advanceStep();
    // Records completion, refreshes the monitor and closes the setup.
    void completeSetup(PermissionStatusMonitor& monitor);
    // Closes the setup without recording anything.
    void postpone();

signals:
    void isPresentedChanged();
    void currentStepChanged();
    void verifiedStepsChanged();
    void justVerifiedStepChanged();
    void isPollingChanged();

private:
    int currentStepValue() const { return static_cast<int>(currentStep_); }
    QList<int> verifiedStepValues() const;
    int justVerifiedStepValue() const { return justVerifiedStep_ ? static_cast<int>(*justVerifiedStep_) : -1; }

    void setPresented(bool presented);
    void setJustVerifiedStep(std::optional<LumarokPermissionSetupStep> step);
    // Saves the preferences with the setup completed; a failed save is left unrecorded.
    void recordCompletion(AppPreferences preferences);

    AppPreferencesStore preferencesStore_;
    Scheduler& scheduler_;
    bool isPresented_ = false;
    LumarokPermissionSetupStep currentStep_ = LumarokPermissionSetupStep::screenCapture;
    std::set<LumarokPermissionSetupStep> verifiedSteps_;
    std::optional<LumarokPermissionSetupStep> justVerifiedStep_;
    ScheduledTimer pollTimer_;
};

} // namespace lumarok
