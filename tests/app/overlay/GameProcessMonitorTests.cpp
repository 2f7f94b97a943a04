// The game process monitor with a scripted facade, a process table the test switches and
// virtual time.

#include <atomic>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <gtest/gtest.h>

#include "app/overlay/GameProcessMonitor.h"
#include "tests/app/hub/HubTestFixture.h"
#include "tests/support/LogCapture.h"

using namespace hubtest;

namespace {

// The switchable process table, counting its reads; a read can be held at a gate.
class CountingApplications final : public RunningApplicationList {
public:
    std::vector<RunningApplication> runningApplications() const override
    {
        ++reads;
        if (Gate* gate = hold.load())
            gate->wait();
        return list.runningApplications();
    }
    FakeApplications list;
    mutable std::atomic<int> reads = 0;
    std::atomic<Gate*> hold = nullptr;
};

class GameProcessMonitorTest : public VirtualTimeTest {
protected:
    GameProcessMonitorTest() : VirtualTimeTest(4)
    {
        setLiveClient(false);
        monitor.setOnGamePresenceChanged([this](bool running) { reports.push_back(running); });
    }
    ~GameProcessMonitorTest() override
    {
        monitor.stop();
        runner.waitForDone();
        QCoreApplication::processEvents();
    }

    void setLiveClient(bool reachable)
    {
        if (reachable)
            sdk.set<vedaziv::LiveClientGameSnapshot>(sdk.liveGameData, [] { return liveSnapshot(60); });
        else
            sdk.set<vedaziv::LiveClientGameSnapshot>(sdk.liveGameData,
                                                     []() -> vedaziv::LiveClientGameSnapshot { throwPortClosed(); });
    }
    int probes() const { return sdk.calls("isLiveClientAvailable"); }

    FakeRiotGameSDK sdk;
    std::shared_ptr<CountingApplications> applications = std::make_shared<CountingApplications>();
    GameProcessMonitor monitor{{applications, &sdk, &scheduler, &runner}};
    std::vector<bool> reports;
};

} // namespace

TEST_F(GameProcessMonitorTest, StartingWhileTheGameRunsReportsOnceWhenTheFirstReadAnswers)
{
    testsupport::LogCapture log;
    applications->list.setGameRunning(true);
    monitor.start();
    // The read runs in the background: nothing is known before it answers.
    EXPECT_FALSE(monitor.isGameRunning());
    settle();
    EXPECT_TRUE(monitor.isGameRunning());
    EXPECT_EQ(reports, std::vector<bool>{true});

    // A second start adds no timer and no read; later ticks report nothing new.
    const auto pending = scheduler.pendingCount();
    monitor.start();
    settle();
    EXPECT_EQ(scheduler.pendingCount(), pending);
    EXPECT_EQ(applications->reads, 1);
    advance(6s);
    EXPECT_EQ(applications->reads, 4);
    EXPECT_EQ(reports, std::vector<bool>{true});
    EXPECT_EQ(probes(), 0);
    EXPECT_NE(log.text().find("[GM-001]"), std::string::npos);
    EXPECT_NE(log.text().find("Ingame-Presenz erkannt: 1"), std::string::npos);
}

TEST_F(GameProcessMonitorTest, WithoutTheGameTheLiveClientDecides)
{
    monitor.start();
    settle();
    // No game client, the Live Client is away: one failed probe, nothing reported.
    EXPECT_EQ(probes(), 1);
    EXPECT_FALSE(monitor.isGameRunning());
    EXPECT_EQ(monitor.consecutiveAbsentTicks(), 1);
    EXPECT_TRUE(reports.empty());

    // The Live Client answers: present.
    setLiveClient(true);
    advance(2s);
    EXPECT_TRUE(monitor.isGameRunning());
    EXPECT_EQ(monitor.consecutiveAbsentTicks(), 0);
    EXPECT_EQ(reports, std::vector<bool>{true});
}

TEST_F(GameProcessMonitorTest, AbsenceComesOnceOnTheThirdFailedProbe)
{
    testsupport::LogCapture log;
    applications->list.setGameRunning(true);
    monitor.start();
    settle();
    ASSERT_EQ(reports, std::vector<bool>{true});

    // Two failed probes, then the game client is back: the count starts over.
    applications->list.setGameRunning(false);
    advance(4s);
    EXPECT_EQ(monitor.consecutiveAbsentTicks(), 2);
    applications->list.setGameRunning(true);
    advance(2s);
    EXPECT_EQ(monitor.consecutiveAbsentTicks(), 0);
    EXPECT_TRUE(monitor.isGameRunning());

    // The game ends: two failed probes change nothing, the third reports, later ones not.
    applications->list.setGameRunning(false);
    advance(4s);
    EXPECT_TRUE(monitor.isGameRunning());
    EXPECT_EQ(reports, std::vector<bool>{true});
    advance(2s);
    EXPECT_FALSE(monitor.isGameRunning());
    EXPECT_EQ(reports, (std::vector<bool>{true, false}));
    advance(10s);
    EXPECT_EQ(monitor.consecutiveAbsentTicks(), 8);
    EXPECT_EQ(reports, (std::vector<bool>{true, false}));
    EXPECT_NE(log.text().find("[GM-002]"), std::string::npos);
}

TEST_F(GameProcessMonitorTest, ProbesAndReadsNeverOverlap)
{
    // Waits (on real threads, not on time) until the tick's read of the process table is back.
    const auto readBack = [&] {
        QElapsedTimer waited;
        waited.start();
        while (monitor.isReadingApplications() && waited.elapsed() < 20000) {
            QCoreApplication::processEvents();
            QThread::yieldCurrentThread();
        }
        EXPECT_FALSE(monitor.isReadingApplications());
    };
    // A probe held open: ticks that fall inside it start no second probe and count nothing.
    Gate probeGate;
    std::atomic<bool> probeAnswers = false;
    sdk.set<vedaziv::LiveClientGameSnapshot>(sdk.liveGameData, [&]() -> vedaziv::LiveClientGameSnapshot {
        probeGate.wait();
        if (probeAnswers)
            return liveSnapshot(60);
        throwPortClosed();
    });
    monitor.start();
    readBack();
    probeGate.waitUntilHeld(1);
    for (int i = 0; i < 3; ++i) {
        scheduler.advance(2s);
        readBack();
    }
    EXPECT_EQ(applications->reads, 4);
    EXPECT_TRUE(monitor.isProbingLiveClient());
    EXPECT_EQ(probes(), 1);
    EXPECT_EQ(monitor.consecutiveAbsentTicks(), 0);

    // Stopped while the probe is out: it still reports when it comes back.
    monitor.stop();
    probeAnswers = true;
    probeGate.open();
    settle();
    EXPECT_FALSE(monitor.isProbingLiveClient());
    EXPECT_EQ(reports, std::vector<bool>{true});
    advance(6s);
    EXPECT_EQ(applications->reads, 4); // stopped: no more ticks

    // A read of the process table held open: ticks meanwhile are skipped.
    Gate readGate;
    applications->hold = &readGate;
    monitor.start();
    readGate.waitUntilHeld(1);
    scheduler.advance(4s);
    EXPECT_EQ(applications->reads, 5);
    applications->hold = nullptr;
    readGate.open();
    settle();
    EXPECT_EQ(applications->reads, 5);
    EXPECT_FALSE(monitor.isReadingApplications());
}
