// The permission setup view's state and actions over the real coordinator and monitor,
// with a scripted permission probe and virtual time.

#include <gtest/gtest.h>

#include "app/shell/PermissionSetupModel.h"
#include "tests/app/shell/PermissionSetupTestSupport.h"

using namespace lumarok;
using Step = LumarokPermissionSetupStep;

namespace {

// The model is declared in the derived struct, so it is built after the base's coordinator and
// monitor and destroyed before them. It is handed plain pointers to both, which makes that order
// matter.
struct SetupWorld : shelltest::PermissionSetupWorld {
    PermissionSetupModel model;

    // The three flags are set before presentIfNeeded(), so the first read of the permissions
    // already sees them. shown() comes last because by then the model has both its coordinator and
    // its monitor.
    void present(bool screenCapture, bool accessibility, bool listenEvent)
    {
        probe.screenCapture = screenCapture;
        probe.accessibility = accessibility;
        probe.listenEvent = listenEvent;
        coordinator.presentIfNeeded(true, monitor);
        model.setCoordinator(&coordinator);
        model.setMonitor(&monitor);
        model.shown();
    }
};

} // namespace

TEST(PermissionSetupModel, NextFinishAndTheBannerFollowTheThreeFlagsOnEveryStep)
{
    // Finish needs screen capture plus one of the other two: capture with input monitoring is
    // enough, accessibility alone is not. The input monitoring step also counts as granted through
    // accessibility, so {false, true, false} expects success on steps 1 and 2. Next is false on
    // the last step in every row, since no step follows it.
    const struct {
        bool screenCapture, accessibility, listenEvent;
        // per step (screen capture, accessibility, input monitoring)
        bool next[3];
        bool success[3];
        bool finish;
    } cases[] = {
        {false, false, false, {false, false, false}, {false, false, false}, false},
        {true, false, false, {true, false, false}, {true, false, false}, false},
        {false, true, false, {false, true, false}, {false, true, true}, false},
        {false, false, true, {false, false, false}, {false, false, true}, false},
        {true, true, false, {true, true, false}, {true, true, true}, true},
        {true, false, true, {true, false, false}, {true, false, true}, true},
        {true, true, true, {true, true, false}, {true, true, true}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "capture " << c.screenCapture << ", accessibility " << c.accessibility
                                        << ", input monitoring " << c.listenEvent);
        // Each row gets a world of its own. Its base constructor also resets the screen capture
        // confirmation, which is kept outside the world, so a granted row cannot colour the next
        // one.
        SetupWorld world;
        world.present(c.screenCapture, c.accessibility, c.listenEvent);
        for (int step = 0; step < 3; ++step) {
            SCOPED_TRACE(step);
            ASSERT_EQ(static_cast<int>(world.coordinator.currentStep()), step);
            // Only the step just verified by the first read may show its banner without
            // its flag; here every granted step counts as granted.
            EXPECT_EQ(world.model.showNext(), c.next[step]);
            EXPECT_EQ(world.model.showSuccess(), c.success[step] || world.coordinator.justVerifiedStep() == Step(step));
            EXPECT_EQ(world.model.showFinish(), c.finish);
            // next() is called even where showNext() is false. The step assertion at the top of
            // the loop proves that the coordinator moves on regardless, so the flag governs the
            // button and not the action. The third call finds no further step and leaves the
            // position at input monitoring.
            world.model.next();
        }
        EXPECT_EQ(world.coordinator.currentStep(), Step::inputMonitoring);
    }
}

TEST(PermissionSetupModel, StepsShowTheirStateAndAFlagChangeVerifiesWhileShown)
{
    SetupWorld world;
    world.present(false, false, false);
    // Reads steps() afresh on every call and reduces each row to the pair (isCurrent, isVerified),
    // so one comparison covers all three steps.
    const auto states = [&] {
        std::vector<std::pair<bool, bool>> rows;
        for (const QVariant& row : world.model.steps()) {
            const auto map = row.toMap();
            rows.emplace_back(map.value("isCurrent").toBool(), map.value("isVerified").toBool());
        }
        return rows;
    };
    EXPECT_EQ(states(), (std::vector<std::pair<bool, bool>>{{true, false}, {false, false}, {false, false}}));
    EXPECT_EQ(world.model.currentTitleKey(), QStringLiteral("setup.permission.step.screen_capture.title"));
    EXPECT_TRUE(world.coordinator.isPolling());

    // Granted outside: the monitor's change verifies the step at once, without the poll.
    world.probe.screenCapture = true;
    world.monitor.refresh();
    EXPECT_EQ(states(), (std::vector<std::pair<bool, bool>>{{true, true}, {false, false}, {false, false}}));
    EXPECT_TRUE(world.model.showSuccess());
    EXPECT_TRUE(world.model.showNext());

    // Withdrawn: the check mark stays; banner (the just-verified step) stays, next goes.
    world.probe.screenCapture = false;
    // The monitor is not refreshed this time; verify() is what brings the withdrawn flag to the
    // model. Next follows the current flag, while the check mark records that the step was
    // verified once.
    world.model.verify();
    EXPECT_EQ(states(), (std::vector<std::pair<bool, bool>>{{true, true}, {false, false}, {false, false}}));
    EXPECT_TRUE(world.model.showSuccess());
    EXPECT_FALSE(world.model.showNext());

    world.model.hidden();
    EXPECT_FALSE(world.coordinator.isPolling());
}

TEST(PermissionSetupModel, OpenSettingsOpensTheStepsPaneAndAsksForEveryMissingPermission)
{
    SetupWorld world;
    world.present(true, false, false);
    world.model.next();
    // Presenting has already used the probe, so its record is emptied here. What is left
    // afterwards comes from openSettings() alone, and front() is then the opened pane.
    world.probe.calls.clear();
    world.model.openSettings();
    // Has to be fatal: front() and begin() + 1 below are undefined on an empty list.
    ASSERT_FALSE(world.probe.calls.empty());
    EXPECT_NE(world.probe.calls.front().find("Privacy_Accessibility"), std::string::npos) << world.probe.calls.front();
    // The order is fixed as well: input monitoring is requested before accessibility, although
    // accessibility is the current step. Screen capture is already granted and so is not
    // requested.
    EXPECT_EQ(std::vector<std::string>(world.probe.calls.begin() + 1, world.probe.calls.end()),
              (std::vector<std::string>{"requestListenEvent", "requestAccessibility"}));
}

TEST(PermissionSetupModel, LaterRecordsNothingAndFinishRecordsCompletion)
{
    SetupWorld world;
    // With everything granted, finishing would be possible, so a missing completion after later()
    // is due to later() itself and not to a missing permission.
    world.present(true, true, true);
    world.model.later();
    EXPECT_FALSE(world.coordinator.isPresented());
    EXPECT_FALSE(world.coordinator.isPolling());
    EXPECT_FALSE(world.storedCompletion());

    // The view can be presented again because nothing was stored. The model still has its
    // coordinator and monitor, so shown() is all it needs.
    world.coordinator.presentIfNeeded(true, world.monitor);
    world.model.shown();
    world.model.finish();
    EXPECT_FALSE(world.coordinator.isPresented());
    EXPECT_FALSE(world.coordinator.isPolling());
    EXPECT_TRUE(world.storedCompletion());
}
