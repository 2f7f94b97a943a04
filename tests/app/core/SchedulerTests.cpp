/*
 * Checks the timer contract on a scheduler whose clock moves by explicit advance calls, then on
 * one driven by the Qt event loop. Scheduling returns a handle that owns the timer, so each test
 * keeps its handles in locals for as long as the action should stay due. Callbacks write to
 * captured locals, which the assertions then read.
 */
#include <vector>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include "app/core/async/ManualScheduler.h"
#include "app/core/async/QtScheduler.h"

using namespace lumarok;
using namespace std::chrono_literals;

TEST(ManualScheduler, RunsActionsInDueOrderOnlyWhenTimeAdvances)
{
    ManualScheduler scheduler;
    std::vector<std::string> log;
    auto late = scheduler.after(300ms, [&] { log.push_back("late"); });
    auto early = scheduler.after(100ms, [&] { log.push_back("early"); });
    auto tie = scheduler.after(100ms, [&] { log.push_back("tie"); });
    auto repeating = scheduler.every(150ms, [&] { log.push_back("tick"); });

    EXPECT_TRUE(log.empty());
    scheduler.advance(99ms);
    EXPECT_TRUE(log.empty());
    scheduler.advance(250ms); // now 349 ms; at 300 ms "late" was scheduled before the tick
    EXPECT_EQ(log, (std::vector<std::string>{"early", "tie", "tick", "late", "tick"}));
    EXPECT_FALSE(early.isActive());
    EXPECT_TRUE(repeating.isActive());
    // The repeating timer last ran at 300 ms, so it is next due at 450 ms, 101 ms after the
    // current 349 ms.
    EXPECT_EQ(scheduler.nextDelay(), 101ms);
}

TEST(ManualScheduler, CancelledOrDroppedHandlesNeverRun)
{
    ManualScheduler scheduler;
    int runs = 0;
    auto cancelled = scheduler.after(10ms, [&] { ++runs; });
    cancelled.cancel();
    { auto dropped = scheduler.every(10ms, [&] { ++runs; }); }
    ScheduledTimer replaced = scheduler.after(10ms, [&] { ++runs; });
    // Assigning over a handle drops the timer it held. The different increment shows which one
    // ran: 100 means the replacement alone, 101 would mean both.
    replaced = scheduler.after(50ms, [&] { runs += 100; });
    scheduler.advance(1s);
    EXPECT_EQ(runs, 100);
    EXPECT_EQ(scheduler.pendingCount(), 0u);
}

TEST(ManualScheduler, ActionsMayRescheduleAndCancelThemselves)
{
    ManualScheduler scheduler;
    ScheduledTimer timer;
    std::vector<long long> times;
    const auto origin = scheduler.now();
    // Each run replaces the handle of the timer that is executing. The delay comes from the count
    // after the push: 200 ms, then 400 ms, giving runs at 100, 300 and 700 ms.
    std::function<void()> backoff = [&] {
        times.push_back(std::chrono::duration_cast<std::chrono::milliseconds>(scheduler.now() - origin).count());
        if (times.size() < 3)
            timer = scheduler.after(std::chrono::milliseconds(100 * (1 << times.size())), backoff);
    };
    timer = scheduler.after(100ms, backoff);
    ScheduledTimer selfCancelling;
    int ticks = 0;
    selfCancelling = scheduler.every(10ms, [&] {
        if (++ticks == 2)
            selfCancelling.cancel();
    });
    scheduler.advance(2s);
    EXPECT_EQ(times, (std::vector<long long>{100, 300, 700}));
    EXPECT_EQ(ticks, 2);
    // A fresh scheduler supplies the starting wall time, so the difference is what advance added.
    const auto wallElapsed = scheduler.wallNow() - ManualScheduler().wallNow();
    EXPECT_EQ(std::chrono::duration_cast<std::chrono::milliseconds>(wallElapsed), 2s);
}

TEST(ManualScheduler, HandlesOutlivingTheSchedulerAreHarmless)
{
    ScheduledTimer survivor;
    {
        ManualScheduler scheduler;
        survivor = scheduler.every(1s, [] {});
    }
    EXPECT_FALSE(survivor.isActive());
    survivor.cancel();
}

TEST(QtScheduler, FiresThroughTheEventLoop)
{
    QtScheduler scheduler;
    int once = 0;
    auto timer = scheduler.after(0ms, [&] { ++once; });
    auto cancelled = scheduler.after(0ms, [&] { once += 100; });
    cancelled.cancel();
    QElapsedTimer guard;
    guard.start();
    while (once == 0 && guard.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    // One more pass gives a wrongly surviving cancelled timer the chance to run, which would make
    // the count 101.
    QCoreApplication::processEvents();
    EXPECT_EQ(once, 1);
    EXPECT_FALSE(timer.isActive());
}
