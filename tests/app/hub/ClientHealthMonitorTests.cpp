/*
 * Runs the client health monitor through virtual time and checks when it probes, which health it
 * reports and what it logs. A scripted probe notes the time of each call and either answers at
 * once or keeps the callback for the test to answer later. A test hands the probe to start(), lets
 * runDue() make the first call, then moves the manual scheduler on and compares the recorded
 * pauses with the expected ones. Scheduler and probe are declared before the monitor, because it
 * works with both and has to be destroyed first.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/core/async/ManualScheduler.h"
#include "app/hub/ClientHealthMonitor.h"
#include "tests/support/LogCapture.h"

using namespace lumarok;
using namespace std::chrono_literals;

namespace {

using Health = ClientHealthMonitor::Health;

// A probe whose answers the test gives: either at once from a script, or later by hand.
struct ScriptedProbe {
    ManualScheduler& scheduler;
    std::vector<bool> script; // answered at once while not empty; the last entry repeats
    bool holdAnswers = false;
    std::vector<ClientHealthMonitor::ProbeDone> pending;
    std::vector<Scheduler::TimePoint> calls;

    // The returned function captures this, so the ScriptedProbe must stay where it is for as long
    // as a monitor may call it.
    ClientHealthMonitor::Probe probe()
    {
        return [this](ClientHealthMonitor::ProbeDone done) {
            calls.push_back(scheduler.now());
            // An empty script holds the answer too, even with holdAnswers false; front() below
            // needs at least one entry.
            if (holdAnswers || script.empty()) {
                pending.push_back(std::move(done));
                return;
            }
            // Copied into a plain bool before the erase: front() of a vector<bool> returns a
            // reference to a bit, and erasing shifts the bits beneath it.
            const bool answer = script.front();
            // Keeping the last entry makes {false} a probe that fails for good, and {false, true}
            // one that fails once and then succeeds.
            if (script.size() > 1)
                script.erase(script.begin());
            // The answer arrives inside the probe call itself, so the monitor gets its result
            // before the probe has returned to it.
            done(answer);
        };
    }

    // Seconds between consecutive probe calls.
    std::vector<double> pauses() const
    {
        std::vector<double> out;
        // Starts at 1 because n calls have n - 1 pauses between them; with no call or one call the
        // result is empty.
        for (std::size_t i = 1; i < calls.size(); ++i)
            out.push_back(std::chrono::duration<double>(calls[i] - calls[i - 1]).count());
        return out;
    }
};

std::vector<std::string> linesContaining(const testsupport::LogCapture& log, const std::string& part)
{
    std::vector<std::string> out;
    for (const auto& line : log.lines())
        if (line.find(part) != std::string::npos)
            out.push_back(line);
    return out;
}

} // namespace

TEST(ExponentialBackoff, DelayGrowsByTheMultiplierUpToTheMaximum)
{
    struct Case {
        ExponentialBackoff backoff;
        double delay;
    };
    // The four numbers act as base, maximum, multiplier and attempt. 4 * 2^2 gives 16, 4 * 2^3
    // would be 32 and is cut to 30, and 1 * 1.5^2 gives 2.25. Attempt 40 checks that a huge power
    // still ends at the maximum.
    const Case cases[] = {
        {{4, 30, 2, 0}, 4}, {{4, 30, 2, 1}, 8}, {{4, 30, 2, 2}, 16}, {{4, 30, 2, 3}, 30}, {{4, 30, 2, 40}, 30},
        {{2, 8, 2, 0}, 2},  {{2, 8, 2, 2}, 8},  {{2, 8, 2, 5}, 8},   {{1, 10, 1.5, 2}, 2.25},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(c.backoff.currentDelay(), c.delay) << c.backoff.attempt;
    // The extra parentheses keep the macro from splitting its arguments at the commas inside the
    // braces.
    EXPECT_EQ((ExponentialBackoff{4, 30, 2, 1}), (ExponentialBackoff{4, 30, 2, 1}));
    EXPECT_NE((ExponentialBackoff{4, 30, 2, 1}), (ExponentialBackoff{4, 30, 2, 2}));
}

TEST(ClientHealthMonitor, FirstProbeRunsAtOnceAfterStart)
{
    ManualScheduler scheduler;
    ScriptedProbe probe{scheduler};
    probe.holdAnswers = true;
    ClientHealthMonitor monitor("LCU", 0, 20, 4, 30, 2, scheduler);
    EXPECT_FALSE(monitor.hasLoopTask());
    EXPECT_EQ(monitor.health(), Health::unknown);

    monitor.start(probe.probe());
    EXPECT_TRUE(monitor.hasLoopTask());
    scheduler.runDue();
    ASSERT_EQ(probe.calls.size(), 1u);
    // Virtual time has not moved since start, so equal times mean the first probe waited for no
    // delay.
    EXPECT_EQ(probe.calls[0], scheduler.now());
    // Nothing more is due while the probe has not answered.
    EXPECT_FALSE(scheduler.nextDelay().has_value());
}

TEST(ClientHealthMonitor, FailuresBackOffExponentiallyUpToTheMaximum)
{
    struct Case {
        const char* label;
        double steady, base, max;
        std::vector<double> pauses;
        std::vector<std::string> logged;
    };
    const Case cases[] = {
        {"LCU", 20, 4, 30, {4, 8, 16, 30, 30},
         {"LCU nicht erreichbar – Reconnect in 4.0s (Versuch 1)", "LCU nicht erreichbar – Reconnect in 8.0s (Versuch 2)",
          "LCU nicht erreichbar – Reconnect in 16.0s (Versuch 3)",
          "LCU nicht erreichbar – Reconnect in 30.0s (Versuch 4)",
          "LCU nicht erreichbar – Reconnect in 30.0s (Versuch 5)"}},
        {"LiveClient", 1, 2, 8, {2, 4, 8, 8},
         {"LiveClient nicht erreichbar – Reconnect in 2.0s (Versuch 1)",
          "LiveClient nicht erreichbar – Reconnect in 4.0s (Versuch 2)",
          "LiveClient nicht erreichbar – Reconnect in 8.0s (Versuch 3)",
          "LiveClient nicht erreichbar – Reconnect in 8.0s (Versuch 4)"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        testsupport::LogCapture log;
        ManualScheduler scheduler;
        ScriptedProbe probe{scheduler, {false}};
        ClientHealthMonitor monitor(c.label, 0, c.steady, c.base, c.max, 2, scheduler);
        monitor.start(probe.probe());
        scheduler.runDue();
        double total = 0;
        for (double pause : c.pauses)
            total += pause;
        // Up to (not including) the probe after the last pause listed.
        scheduler.advance(std::chrono::milliseconds(static_cast<long long>(total * 1000)));
        // The LCU pauses add up to 88 seconds, and the probe due exactly then still runs: six
        // calls, hence five pauses.
        EXPECT_EQ(probe.pauses(), c.pauses);
        EXPECT_EQ(monitor.health(), Health::unhealthy);
        // One failure at time zero plus one after each listed pause, so six for LCU and five for
        // LiveClient.
        EXPECT_EQ(monitor.consecutiveFailures(), static_cast<int>(c.pauses.size()) + 1);

        std::vector<std::string> logged;
        for (const auto& line : linesContaining(log, "nicht erreichbar"))
            logged.push_back(line);
        // At least, not exactly: the probe at the end of the last pause fails as well and may log
        // a line beyond those listed. The check also keeps the index below in range.
        ASSERT_GE(logged.size(), c.logged.size());
        for (std::size_t i = 0; i < c.logged.size(); ++i) {
            EXPECT_NE(logged[i].find(c.logged[i]), std::string::npos) << logged[i];
            // The label has to appear in the log category too, and at debug level, unlike the info
            // line of a successful connection.
            EXPECT_NE(logged[i].find(std::string("[quillmore.Lumarok/ClientHealth.") + c.label + "] debug"),
                      std::string::npos)
                << logged[i];
        }
    }
}

TEST(ClientHealthMonitor, SuccessLogsOncePerTransitionAndResetsTheBackoff)
{
    testsupport::LogCapture log;
    ManualScheduler scheduler;
    // fail, fail, succeed, succeed, fail, succeed, ...
    ScriptedProbe probe{scheduler, {false, false, true, true, false, true}};
    ClientHealthMonitor monitor("LCU", 0, 20, 4, 30, 2, scheduler);
    int backoffNotifications = 0;
    QObject::connect(&monitor, &ClientHealthMonitor::backoffChanged, [&] { ++backoffNotifications; });
    monitor.start(probe.probe());
    scheduler.runDue();
    // Probes fall at 0, 4, 12, 32, 52 and 56 seconds, so the advance of 56 seconds ends exactly on
    // the sixth answer, a success.
    scheduler.advance(4s + 8s + 20s + 20s + 4s);

    // After two failures the success waits the steady interval; the failure after two
    // successes waits the base delay again.
    EXPECT_EQ(probe.pauses(), (std::vector<double>{4, 8, 20, 20, 4}));
    EXPECT_EQ(monitor.health(), Health::healthy);
    EXPECT_EQ(monitor.consecutiveFailures(), 0);
    EXPECT_EQ(monitor.backoff().attempt, 0);
    // Back to healthy twice: two "verbunden" lines, not one per success.
    EXPECT_EQ(linesContaining(log, "LCU verbunden").size(), 2u);
    EXPECT_NE(linesContaining(log, "LCU verbunden")[0].find("] info: LCU verbunden"), std::string::npos);
    // start, then every probe resets or increases the attempt, each one announced.
    EXPECT_EQ(backoffNotifications, 1 + 6);
}

TEST(ClientHealthMonitor, RestartCancelsTheRunningLoopAndResetsTheHealth)
{
    testsupport::LogCapture log;
    ManualScheduler scheduler;
    ScriptedProbe probe{scheduler};
    probe.holdAnswers = true;
    ClientHealthMonitor monitor("LiveClient", 0, 1, 2, 8, 2, scheduler);

    // A failing monitor is reset by a restart while it sleeps.
    monitor.start(probe.probe());
    scheduler.runDue();
    // Callbacks stay in pending after they are answered, so while answers are held pending[i]
    // belongs to calls[i]. The steps below rely on that index.
    probe.pending.back()(false);
    ASSERT_EQ(monitor.consecutiveFailures(), 1);
    monitor.start(probe.probe());
    EXPECT_EQ(monitor.health(), Health::unknown);
    EXPECT_EQ(monitor.consecutiveFailures(), 0);
    EXPECT_EQ(monitor.backoff().attempt, 0);
    scheduler.runDue();
    ASSERT_EQ(probe.calls.size(), 2u);
    // The pause after the first failure was 2 seconds, so 10 seconds would have brought a third
    // call had it survived the restart.
    scheduler.advance(10s); // the old pause is gone and the new probe has not answered
    EXPECT_EQ(probe.calls.size(), 2u);

    // Restart while a probe is in flight: its late answer is ignored, and the new loop's
    // success logs "verbunden" again.
    probe.pending.back()(true);
    // The success put the loop on its steady interval of 1 second, which makes the third probe due
    // now.
    scheduler.advance(1s);
    ASSERT_EQ(probe.calls.size(), 3u);
    monitor.start(probe.probe());
    scheduler.runDue();
    ASSERT_EQ(probe.calls.size(), 4u);
    // Index 2 is the probe of the loop that the restart just replaced; index 3 belongs to the new
    // one.
    probe.pending[2](false);
    EXPECT_EQ(monitor.health(), Health::unknown);
    EXPECT_EQ(monitor.consecutiveFailures(), 0);
    // The stale answer scheduled no pause, and the new loop has nothing scheduled while its own
    // probe is unanswered.
    EXPECT_EQ(scheduler.pendingCount(), 0u);
    probe.pending[3](true);
    EXPECT_EQ(monitor.health(), Health::healthy);
    // One line from before the restart and one from after it: the restart set the health back to
    // unknown, so the next success is a transition again.
    EXPECT_EQ(linesContaining(log, "LiveClient verbunden").size(), 2u);
}

TEST(ClientHealthMonitor, CancellingDuringTheProbeOrThePauseEndsTheLoop)
{
    ManualScheduler scheduler;
    ScriptedProbe probe{scheduler};
    probe.holdAnswers = true;
    ClientHealthMonitor monitor("LCU", 0, 20, 4, 30, 2, scheduler);

    // During the probe: the late answer changes nothing and starts no pause.
    monitor.start(probe.probe());
    scheduler.runDue();
    monitor.cancelLoopTask();
    EXPECT_FALSE(monitor.hasLoopTask());
    // Cancelling does not take back a probe already under way; its callback can still be called
    // and must then have no effect.
    probe.pending.back()(false);
    EXPECT_EQ(monitor.health(), Health::unknown);
    EXPECT_EQ(monitor.consecutiveFailures(), 0);
    EXPECT_EQ(monitor.backoff().attempt, 0);
    EXPECT_EQ(scheduler.pendingCount(), 0u);

    // During the pause: no further probe; the last state stays until the next start.
    monitor.start(probe.probe());
    scheduler.runDue();
    probe.pending.back()(false);
    monitor.cancelLoopTask();
    // Far longer than the 4 second pause that was running when the loop was cancelled.
    scheduler.advance(60s);
    EXPECT_EQ(probe.calls.size(), 2u);
    EXPECT_EQ(monitor.health(), Health::unhealthy);
    EXPECT_EQ(monitor.consecutiveFailures(), 1);
    // Cancelling keeps the failure count and the attempt; it is start() that resets them.
    EXPECT_EQ(monitor.backoff().attempt, 1);
}

TEST(ClientHealthMonitor, AProbeThatAlwaysFailsKeepsProbingAtTheMaximumDelay)
{
    ManualScheduler scheduler;
    ScriptedProbe probe{scheduler, {false}};
    ClientHealthMonitor monitor("LiveClient", 0, 1, 2, 8, 2, scheduler);
    monitor.start(probe.probe());
    scheduler.runDue();
    scheduler.advance(10min);
    const auto pauses = probe.pauses();
    // Ten minutes hold 76 pauses: 2, 4 and 8 seconds bring the probe to second 14, and 73 more of
    // 8 seconds fit before second 600.
    ASSERT_GT(pauses.size(), 50u);
    // Skips the first three pauses, 2, 4 and 8, in which the delay climbs to its maximum.
    for (std::size_t i = 3; i < pauses.size(); ++i)
        ASSERT_EQ(pauses[i], 8);
    monitor.cancelLoopTask();
    const auto calls = probe.calls.size();
    scheduler.advance(1min);
    EXPECT_EQ(probe.calls.size(), calls);
}

TEST(ClientHealthMonitor, HealthRawValues)
{
    // The pairs are spelled out because the loop cannot deduce a type from nested braces alone.
    for (const auto& [health, raw] : {std::pair{Health::unknown, "unknown"}, std::pair{Health::healthy, "healthy"},
                                      std::pair{Health::unhealthy, "unhealthy"}}) {
        EXPECT_EQ(ClientHealthMonitor::toString(health), raw);
        EXPECT_EQ(ClientHealthMonitor::healthFromString(raw), health);
    }
    // Matching is case-sensitive, and an unknown string gives no value instead of Health::unknown.
    EXPECT_FALSE(ClientHealthMonitor::healthFromString("Healthy").has_value());
}
