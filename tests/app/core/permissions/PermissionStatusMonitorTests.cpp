
/*
 * Checks how the monitor turns probe answers into cached flags, change signals and one stored
 * callback. A refresh can come from an explicit call, from the start of monitoring, from the
 * five-second timer or from the application becoming active. The manual scheduler makes the timer
 * exact, while the activation test needs a real window and the Qt event loop.
 */
#include <QGuiApplication>
#include <QWindow>

#include <gtest/gtest.h>

#include "app/core/async/ManualScheduler.h"
#include "app/core/permissions/PermissionStatusMonitor.h"
#include "app/core/permissions/SystemPermissions.h"
#include "tests/app/core/permissions/FakePermissionProbe.h"

using namespace lumarok;
using namespace std::chrono_literals;
using permissiontest::FakePermissionProbe;

namespace {

// The confirmation of screen capture is static state shared by the whole process, so TearDown
// resets it; otherwise a confirmed capture would count as granted in later tests. The monitor is
// left to each test because its constructor already reads the probe.
class MonitorTest : public testing::Test {
protected:
    void TearDown() override { SystemPermissions::resetScreenCaptureConfirmedForTesting(); }

    FakePermissionProbe probe;
    ManualScheduler scheduler;
    int callbacks = 0;
};

} // namespace

TEST_F(MonitorTest, RefreshCallsBackOnlyWhenAFlagChanged)
{
    probe.screenCapture = true;
    PermissionStatusMonitor monitor(probe, scheduler);
    EXPECT_TRUE(monitor.hasScreenCaptureAccess());
    EXPECT_FALSE(monitor.hasAccessibilityAccess());
    EXPECT_FALSE(monitor.isMonitoring());
    EXPECT_EQ(scheduler.pendingCount(), 0u);

    int listenChanged = 0;
    QObject::connect(&monitor, &PermissionStatusMonitor::hasListenEventAccessChanged, [&] { ++listenChanged; });
    int screenChanged = 0;
    QObject::connect(&monitor, &PermissionStatusMonitor::hasScreenCaptureAccessChanged, [&] { ++screenChanged; });
    // Starting refreshes too, but nothing has changed since construction, so the callback stays
    // silent.
    monitor.startMonitoring([&] { ++callbacks; });
    EXPECT_EQ(callbacks, 0);

    const struct {
        const char* change;
        std::function<void()> apply;
        // A running total, not the calls of one step. Two flags changing in one refresh add a
        // single call, so the total goes from 1 to 2 there.
        int callbacks;
    } steps[] = {
        {"nothing", [] {}, 0},
        {"only input monitoring", [&] { probe.listenEvent = true; }, 1},
        {"same again", [] {}, 1},
        {"two at once", [&] { probe.accessibility = true; probe.screenCapture = false; }, 2},
        {"confirmed capture", [&] { SystemPermissions::confirmScreenCapture(); }, 3},
    };
    for (const auto& step : steps) {
        step.apply();
        monitor.refresh();
        EXPECT_EQ(callbacks, step.callbacks) << step.change;
    }
    EXPECT_EQ(listenChanged, 1);
    // Capture drops to false in the fourth step and returns to true in the fifth, where the
    // confirmation outweighs a probe that still answers false.
    EXPECT_EQ(screenChanged, 2);
    EXPECT_TRUE(monitor.hasScreenCaptureAccess());
}

TEST_F(MonitorTest, MonitoringRefreshesEveryFiveSecondsUntilStopped)
{
    PermissionStatusMonitor monitor(probe, scheduler);
    probe.screenCapture = true;
    // Starting refreshes at once, so a change since construction is reported right away.
    monitor.startMonitoring([&] { ++callbacks; });
    EXPECT_EQ(callbacks, 1);
    EXPECT_TRUE(monitor.isMonitoring());
    EXPECT_EQ(scheduler.nextDelay(), 5000ms);

    probe.accessibility = true;
    // One millisecond short of the interval, so the flag must still hold its old value.
    scheduler.advance(4999ms);
    EXPECT_FALSE(monitor.hasAccessibilityAccess());
    scheduler.advance(1ms);
    EXPECT_TRUE(monitor.hasAccessibilityAccess());
    EXPECT_EQ(callbacks, 2);

    // Starting again replaces the timer instead of adding a second one.
    monitor.startMonitoring([&] { callbacks += 10; });
    EXPECT_EQ(scheduler.pendingCount(), 1u);

    monitor.stopMonitoring();
    EXPECT_FALSE(monitor.isMonitoring());
    probe.listenEvent = true;
    // Twelve intervals long, so a timer that survived stopMonitoring would have noticed the new
    // flag.
    scheduler.advance(60s);
    EXPECT_FALSE(monitor.hasListenEventAccess());
    EXPECT_EQ(callbacks, 2);

    // The callback stays stored for explicit refreshes.
    monitor.refresh();
    // The second callback has replaced the first: 2 plus 10 gives 12, where keeping both would
    // give 13.
    EXPECT_EQ(callbacks, 12);
    monitor.refresh();
    EXPECT_EQ(callbacks, 12);
}

TEST_F(MonitorTest, RefreshesWhenTheApplicationBecomesActive)
{
    // Without a platform state of its own, the application turns active when one of its
    // windows takes the focus for the first time.
    if (QGuiApplication::applicationState() == Qt::ApplicationActive)
        GTEST_SKIP() << "an earlier test in this process activated a window";
    PermissionStatusMonitor monitor(probe, scheduler);
    monitor.startMonitoring([&] { ++callbacks; });

    // Changed after monitoring has started and with the scheduler never advanced, so only the
    // activation can bring this flag in.
    probe.screenCapture = true;
    QWindow window;
    window.show();
    window.requestActivate();
    // Bounded, so a platform that never activates the window ends in the assertion below instead
    // of an endless loop.
    for (int i = 0; i < 5 && QGuiApplication::applicationState() != Qt::ApplicationActive; ++i)
        QCoreApplication::processEvents();
    ASSERT_EQ(QGuiApplication::applicationState(), Qt::ApplicationActive);
    // The refresh is queued behind the activation.
    QCoreApplication::processEvents();
    EXPECT_TRUE(monitor.hasScreenCaptureAccess());
    EXPECT_EQ(callbacks, 1);
}
