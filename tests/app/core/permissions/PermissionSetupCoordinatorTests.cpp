/*
 * Drives the permission setup coordinator with a fake probe and a hand-advanced scheduler, so
 * neither real permissions nor real time matter. A test sets flags on the probe, the monitor picks
 * them up on a refresh, and the coordinator turns the monitor's flags into verified steps. The
 * result is read back from the coordinator, its signals and the stored preferences. The cases
 * cover the decision at launch, polling, moving through the steps, revoked permissions and
 * postponing.
 */
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "app/core/UserDefaults.h"
#include "app/core/async/ManualScheduler.h"
#include "app/core/permissions/LumarokPermissionSetupCoordinator.h"
#include "app/core/permissions/PermissionStatusMonitor.h"
#include "tests/app/core/permissions/FakePermissionProbe.h"

using namespace lumarok;
using namespace std::chrono_literals;
using permissiontest::FakePermissionProbe;
using Step = LumarokPermissionSetupStep;

namespace {

// The member order matters: the store's file lies in the temporary folder, the monitor is built on
// the probe and scheduler, and the coordinator on the store and scheduler. Members are destroyed
// in reverse, so what others depend on goes last.
class SetupTest : public testing::Test {
protected:
    // Loads through a new store, so the answer comes from the saved defaults and not from anything
    // the coordinator holds.
    bool storedCompletion() { return AppPreferencesStore(defaults).load().permissionSetupCompleted; }
    // Saves a freshly constructed AppPreferences, so every other preference goes back to its
    // default as well.
    void storeCompletion(bool completed)
    {
        AppPreferences preferences;
        preferences.permissionSetupCompleted = completed;
        AppPreferencesStore(defaults).save(preferences);
    }

    QTemporaryDir folder;
    UserDefaults defaults{folder.filePath("defaults.ini")};
    FakePermissionProbe probe;
    ManualScheduler scheduler;
    // Built while all probe flags are still false. A flag set in a test body reaches the monitor
    // only with a later refresh.
    PermissionStatusMonitor monitor{probe, scheduler};
    LumarokPermissionSetupCoordinator coordinator{AppPreferencesStore(defaults), scheduler};
};

} // namespace

TEST_F(SetupTest, StartsOnTheFirstStepHiddenAndIdle)
{
    EXPECT_FALSE(coordinator.isPresented());
    EXPECT_EQ(coordinator.currentStep(), Step::screenCapture);
    EXPECT_TRUE(coordinator.verifiedSteps().empty());
    EXPECT_FALSE(coordinator.justVerifiedStep());
    EXPECT_FALSE(coordinator.isPolling());
    // The raw values run from 0 to 2; a number on either side of that range gives an empty
    // optional instead of a clamped step.
    EXPECT_EQ(permissionSetupStepFromRawValue(2), Step::inputMonitoring);
    EXPECT_FALSE(permissionSetupStepFromRawValue(3));
    EXPECT_FALSE(permissionSetupStepFromRawValue(-1));
}

TEST(PermissionSetupCoordinator, DecidesAtLaunchWhetherToShowTheSetup)
{
    const struct {
        const char* name;
        bool screenCapture, accessibility, listenEvent;
        bool completedBefore, forced;
        bool presented, completedAfter;
        // Accessibility also verifies input monitoring, but not the reverse. Setup counts as
        // complete with screen capture plus either of the other two: capture and input monitoring
        // finish it with accessibility missing, while capture alone does not. Forcing shows the
        // setup even when all is granted and leaves the stored flag as it was.
        std::set<Step> verified;
    } cases[] = {
        {"all granted", true, true, true, false, false, false, true, {Step::screenCapture, Step::accessibility, Step::inputMonitoring}},
        {"capture and input monitoring", true, false, true, false, false, false, true, {Step::screenCapture, Step::inputMonitoring}},
        {"capture and accessibility", true, true, false, false, false, false, true, {Step::screenCapture, Step::accessibility, Step::inputMonitoring}},
        {"no capture", false, true, true, false, false, true, false, {Step::accessibility, Step::inputMonitoring}},
        {"only capture", true, false, false, false, false, true, false, {Step::screenCapture}},
        {"completed before, nothing granted", false, false, false, true, false, false, true, {}},
        {"forced after completion", true, true, true, true, true, true, true, {Step::screenCapture, Step::accessibility, Step::inputMonitoring}},
        {"forced first launch", true, true, true, false, true, true, false, {Step::screenCapture, Step::accessibility, Step::inputMonitoring}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folder;
        UserDefaults defaults(folder.filePath("defaults.ini"));
        AppPreferences preferences;
        preferences.permissionSetupCompleted = c.completedBefore;
        preferences.language = AppLanguage::german;
        AppPreferencesStore(defaults).save(preferences);

        FakePermissionProbe probe;
        ManualScheduler scheduler;
        PermissionStatusMonitor monitor(probe, scheduler);
        // Set after the monitor was constructed, so the expected steps appear only if
        // presentIfNeeded refreshes the monitor before it decides.
        probe.screenCapture = c.screenCapture;
        probe.accessibility = c.accessibility;
        probe.listenEvent = c.listenEvent;
        LumarokPermissionSetupCoordinator coordinator(AppPreferencesStore(defaults), scheduler);
        coordinator.presentIfNeeded(c.forced, monitor);

        EXPECT_EQ(coordinator.isPresented(), c.presented);
        EXPECT_EQ(coordinator.verifiedSteps(), c.verified);
        const AppPreferences after = AppPreferencesStore(defaults).load();
        EXPECT_EQ(after.permissionSetupCompleted, c.completedAfter);
        EXPECT_EQ(after.language, AppLanguage::german); // the other preferences are kept
        // Presenting schedules nothing; the poll timer comes only with startPolling.
        EXPECT_EQ(scheduler.pendingCount(), 0u);
    }
}

TEST_F(SetupTest, PollVerifiesStepsEveryPointTwoSecondsUntilFinished)
{
    probe.screenCapture = true;
    coordinator.presentIfNeeded(false, monitor);
    ASSERT_TRUE(coordinator.isPresented());
    EXPECT_EQ(coordinator.justVerifiedStep(), Step::screenCapture);

    coordinator.startPolling(monitor);
    EXPECT_TRUE(coordinator.isPolling());
    EXPECT_EQ(scheduler.nextDelay(), 1200ms);
    int verifiedChanged = 0;
    // Connected after presentIfNeeded, so the screen capture step verified there is not counted.
    QObject::connect(&coordinator, &LumarokPermissionSetupCoordinator::verifiedStepsChanged, [&] { ++verifiedChanged; });

    // Granting accessibility verifies its step and input monitoring at the next tick.
    probe.accessibility = true;
    // 1199 ms is one short of the 1200 ms interval, so the new grant must still be unseen; the
    // next millisecond completes the tick.
    scheduler.advance(1199ms);
    EXPECT_EQ(coordinator.verifiedSteps().size(), 1u);
    scheduler.advance(1ms);
    EXPECT_EQ(coordinator.verifiedSteps(), (std::set<Step>{Step::screenCapture, Step::accessibility, Step::inputMonitoring}));
    // One signal for each newly verified step: the single tick adds accessibility and input
    // monitoring, which makes two.
    EXPECT_EQ(verifiedChanged, 2);
    ASSERT_TRUE(coordinator.justVerifiedStep());
    // Both steps are verified in the same tick, and the test leaves open which of them is reported
    // last.
    EXPECT_NE(*coordinator.justVerifiedStep(), Step::screenCapture);
    EXPECT_TRUE(LumarokPermissionSetupCoordinator::requiredPermissionsGranted(monitor));

    // A tick that verifies nothing new keeps the last verified step.
    const auto justVerified = coordinator.justVerifiedStep();
    scheduler.advance(1200ms);
    EXPECT_EQ(coordinator.justVerifiedStep(), justVerified);

    // Completing hides the setup, cancels the pending poll and stores the flag, all in one call.
    coordinator.completeSetup(monitor);
    EXPECT_FALSE(coordinator.isPresented());
    EXPECT_FALSE(coordinator.isPolling());
    EXPECT_EQ(scheduler.pendingCount(), 0u);
    EXPECT_TRUE(storedCompletion());
}

TEST_F(SetupTest, StepsMoveForwardOnlyAndClearTheJustVerifiedStep)
{
    probe.grantAll(true);
    // Verifies the steps without presenting anything, which gives advanceStep a just verified step
    // to clear.
    coordinator.refresh(monitor);
    ASSERT_TRUE(coordinator.justVerifiedStep());

    int stepChanged = 0;
    QObject::connect(&coordinator, &LumarokPermissionSetupCoordinator::currentStepChanged, [&] { ++stepChanged; });
    // The third advance finds the last step already reached and stays there without a signal,
    // hence three calls but only two changes.
    const Step expected[] = {Step::accessibility, Step::inputMonitoring, Step::inputMonitoring};
    for (const Step step : expected) {
        coordinator.advanceStep();
        EXPECT_EQ(coordinator.currentStep(), step);
        EXPECT_FALSE(coordinator.justVerifiedStep());
    }
    EXPECT_EQ(stepChanged, 2);
}

TEST_F(SetupTest, RevokedPermissionStaysVerifiedButNotGranted)
{
    probe.grantAll(true);
    // Forced, because with everything granted the setup would otherwise stay hidden.
    coordinator.presentIfNeeded(true, monitor);
    probe.accessibility = false;
    probe.listenEvent = false;
    coordinator.refresh(monitor);

    // Verified steps are only added to, so all three survive the revocation, while isGranted
    // follows the monitor's current flags.
    EXPECT_EQ(coordinator.verifiedSteps().size(), 3u);
    EXPECT_FALSE(isGranted(Step::accessibility, monitor));
    EXPECT_FALSE(isGranted(Step::inputMonitoring, monitor));
    EXPECT_TRUE(isGranted(Step::screenCapture, monitor));
    EXPECT_FALSE(LumarokPermissionSetupCoordinator::requiredPermissionsGranted(monitor));

    // Input monitoring can be granted by its own flag, and that does not carry over to
    // accessibility.
    probe.listenEvent = true;
    monitor.refresh();
    EXPECT_TRUE(isGranted(Step::inputMonitoring, monitor));
    EXPECT_FALSE(isGranted(Step::accessibility, monitor));
}

TEST_F(SetupTest, PostponeClosesWithoutRecording)
{
    // A stored completion keeps the setup hidden unless it is forced. Postponing must leave the
    // stored flag alone in both directions: true stays true here, and false stays false below.
    storeCompletion(true);
    coordinator.presentIfNeeded(true, monitor);
    coordinator.startPolling(monitor);
    coordinator.postpone();
    EXPECT_FALSE(coordinator.isPresented());
    EXPECT_FALSE(coordinator.isPolling());
    EXPECT_TRUE(storedCompletion());

    storeCompletion(false);
    coordinator.presentIfNeeded(false, monitor);
    coordinator.postpone();
    EXPECT_FALSE(storedCompletion());
}
