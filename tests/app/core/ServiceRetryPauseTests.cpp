/*
 * Drives the retry pause with a manual clock, so its lengths can be checked exactly without
 * waiting. A failure starts a pause, a failure after that pause has run out starts a longer one,
 * and a success resets the length. The second test covers how holders share one pause.
 */
#include <gtest/gtest.h>

#include "app/core/async/ManualScheduler.h"
#include "app/core/async/ServiceRetryPause.h"

using namespace lumarok;
using namespace std::chrono_literals;

TEST(ServiceRetryPause, FailuresUnderWayDoNotLengthenThePauseAndASuccessEndsIt)
{
    ManualScheduler scheduler;
    ServiceRetryPause pause(scheduler);
    int resumed = 0;
    QObject::connect(&pause, &ServiceRetryPause::resumed, [&] { ++resumed; });
    pause.succeeded(); // nothing to end
    EXPECT_EQ(resumed, 0);
    EXPECT_FALSE(pause.isPaused());

    // Two requests that started together fail together: one pause of 30 s.
    EXPECT_EQ(pause.failed(), 30s);
    scheduler.advance(10s);
    // The result is the full length of the running pause, not the 20 s left of it.
    EXPECT_EQ(pause.failed(), 30s);
    EXPECT_EQ(pause.remaining(), 20s);
    scheduler.advance(20s);
    EXPECT_FALSE(pause.isPaused());
    // The first pause ran out without a success, so the length doubles from 30 s to 60 s.
    EXPECT_EQ(pause.failed(), 60s);

    pause.succeeded();
    EXPECT_EQ(resumed, 1);
    EXPECT_FALSE(pause.isPaused());
    EXPECT_EQ(pause.failed(), 30s);
}

TEST(ServiceRetryPause, OneSharedPauseForEachServiceAndScheduler)
{
    ManualScheduler scheduler;
    ManualScheduler other;
    auto first = ServiceRetryPause::forService("DataDragon", scheduler);
    EXPECT_EQ(ServiceRetryPause::forService("DataDragon", scheduler), first);
    EXPECT_NE(ServiceRetryPause::forService("Backend", scheduler), first);
    EXPECT_NE(ServiceRetryPause::forService("DataDragon", other), first);
    first->failed();
    EXPECT_TRUE(ServiceRetryPause::forService("DataDragon", scheduler)->isPaused());
    // Once nobody holds it, the next holder starts without a pause.
    first.reset();
    EXPECT_FALSE(ServiceRetryPause::forService("DataDragon", scheduler)->isPaused());
}
