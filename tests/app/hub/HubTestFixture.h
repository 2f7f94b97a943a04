/*
 * Builds a game data hub whose collaborators are controlled by the test, and moves it through
 * virtual time. A test first sets up the fakes and scripts, calls build(), and then uses settle()
 * or advance() to alternate between background work, main-thread events and due timers. The fakes
 * are shared with the hub, so changing one after build() affects the running hub. Work held at a
 * Gate needs runUntil() instead, because settle() waits for the runner to finish.
 */
#pragma once
// The hub under test with scripted collaborators: a scripted facade, in-memory session and
// summary stores (and the real summary store, counting its writes), a process table the
// test switches, a jungle-vision fake, the manual scheduler and a small runner.

#include <algorithm>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QFile>
#include <QTimer>
#include <gtest/gtest.h>

#include "VedaZiv/Riot/RiotError.h"
#include "VedaZiv/Support/Http.h"
#include "app/core/async/ManualScheduler.h"
#include "app/hub/MatchSummaryStore.h"
#include "app/hub/RiotGameDataCoordinator.h"
#include "tests/support/FakeRiotGameSDK.h"

namespace hubtest {

using namespace lumarok;
using namespace std::chrono_literals;
using testsupport::FakeRiotGameSDK;

class FakeSessionStore final : public LumarokSessionStoreProtocol {
public:
    std::optional<std::string> token;
    // An empty string counts as no token here, while read() would still return it.
    bool hasToken() const override { return token && !token->empty(); }
    std::optional<std::string> read() const override { return token; }
    void save(const std::string& value) override { token = value; }
    void deleteToken() override { token.reset(); }
};

class FakeSummaryStore final : public MatchSummaryStoreProtocol {
public:
    std::optional<MatchGameSummary> stored;
    int saves = 0;
    bool failSaves = false;
    std::optional<MatchGameSummary> load() const override { return stored; }
    void save(const MatchGameSummary& summary) override
    {
        // Throws before anything changes, so a failed save keeps the earlier summary and does not
        // raise the count.
        if (failSaves)
            throw MatchSummaryStoreError("Datenträger voll");
        stored = summary;
        ++saves;
    }
};

// The real store in a folder of the test's, counting its writes.
class CountingSummaryStore final : public MatchSummaryStoreProtocol {
public:
    explicit CountingSummaryStore(const QString& directory) : store(directory) {}
    std::optional<MatchGameSummary> load() const override { return store.load(); }
    void save(const MatchGameSummary& summary) override
    {
        // Writes first and counts after, so a save that throws is not counted.
        store.save(summary);
        ++saves;
    }
    // The stored file as it is on disk (empty when there is none).
    QByteArray fileBytes() const
    {
        QFile file(store.filePath());
        // A file that exists but cannot be opened also gives an empty result.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    MatchSummaryStore store;
    int saves = 0;
};

// The lock lets the test switch the game on or off while another thread reads the list.
class FakeApplications final : public RunningApplicationList {
public:
    void setGameRunning(bool running)
    {
        std::lock_guard lock(mutex_);
        gameRunning_ = running;
    }
    std::vector<RunningApplication> runningApplications() const override
    {
        std::lock_guard lock(mutex_);
        // An unrelated process is present at all times, so the list is never empty and finding the
        // game takes more than checking for entries.
        std::vector<RunningApplication> out{{1, std::string("/usr/bin/bash"), std::nullopt, "bash", {}}};
        if (gameRunning_)
            out.push_back({42, std::string("C:/Riot Games/League of Legends/Game/League of Legends.exe"), std::nullopt,
                           "League of Legends.exe", {}});
        return out;
    }

private:
    mutable std::mutex mutex_;
    bool gameRunning_ = false;
};

// Keeps the callbacks after stop(), so a test can still call them and see how the hub treats a
// late report. Nothing is locked here, so calls and checks must not overlap on different threads.
class FakeJungleVision final : public JungleVisionCoordinatorProtocol {
public:
    int starts = 0;
    int stops = 0;
    bool running = false;
    Callbacks callbacks;
    void start(Callbacks given) override
    {
        ++starts;
        callbacks = std::move(given);
        running = true;
    }
    void stop() override
    {
        ++stops;
        running = false;
    }
    bool isRunning() const override { return running; }
};

// Holds the answers of a scripted call until the test opens it.
class Gate {
public:
    void wait()
    {
        std::unique_lock lock(mutex_);
        // Counts arrivals and is never lowered, so isHeld() stays true after the gate has opened.
        ++waiting_;
        changed_.notify_all();
        // Wakes a main thread that waits for events (VirtualTimeTest::runUntil).
        QMetaObject::invokeMethod(QCoreApplication::instance(), [] {}, Qt::QueuedConnection);
        // The condition covers spurious wake-ups and also lets a caller pass straight through once
        // the gate is open.
        changed_.wait(lock, [this] { return open_; });
    }
    // Blocks the calling thread without handling its events; on the main thread, use runUntil()
    // with isHeld() if the awaited work depends on them.
    void waitUntilHeld(int count)
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return waiting_ >= count; });
    }
    bool isHeld(int count = 1)
    {
        std::lock_guard lock(mutex_);
        return waiting_ >= count;
    }
    void open()
    {
        std::lock_guard lock(mutex_);
        open_ = true;
        // Wakes all waiters, because held calls and waitUntilHeld() share one condition variable.
        // The gate cannot be closed again.
        changed_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    int waiting_ = 0;
    bool open_ = false;
};

inline vedaziv::RiotSummonerProfileSnapshot snapshot(std::string riotId = "Ada#EUW")
{
    // As the library forms it: "gameName#tagLine".
    vedaziv::RiotSummonerProfileSnapshot value;
    const auto hash = riotId.find('#');
    value.riotId = riotId;
    value.gameName = riotId.substr(0, hash);
    // "Ada#EUW" splits into "Ada" and "EUW". Without a '#' the whole string becomes the game name
    // and the tag stays empty; the check is needed because npos + 1 wraps to 0 and would copy the
    // whole id into the tag.
    value.tagLine = hash == std::string::npos ? std::string() : riotId.substr(hash + 1);
    value.displayName = "Ada";
    // Fixed whatever riotId is given, so two snapshots with different Riot ids still share this
    // puuid.
    value.puuid = "puuid-ada";
    value.summonerLevel = 312;
    value.platformId = "euw1";
    return value;
}

inline vedaziv::GameflowSession session(std::optional<std::int64_t> queueId, std::optional<std::string> queueType)
{
    vedaziv::GameflowSession value;
    // Has to be filled before the queue is set through it in the next line.
    value.gameData = vedaziv::GameflowGameData{};
    value.gameData->queue = vedaziv::GameflowQueue{queueId, queueType};
    return value;
}

inline vedaziv::LiveClientGameSnapshot liveSnapshot(double gameTime)
{
    vedaziv::LiveClientGameSnapshot value;
    value.response.gameData = vedaziv::LiveClientGameData{gameTime};
    return value;
}

// Marked noreturn so that a lambda with a return type can consist of this call alone.
[[noreturn]] inline void throwPortClosed()
{
    throw vedaziv::http::TransportError(vedaziv::http::TransportError::Kind::cannotConnectToHost, 7,
                                        "connection refused");
}

// Virtual time for hub tests: the manual scheduler, and a runner whose outcomes the test
// delivers on its own thread.
class VirtualTimeTest : public ::testing::Test {
protected:
    explicit VirtualTimeTest(int threads) : runner(threads) {}

    // Delivers every background outcome and runs what falls due now, until all is quiet.
    void settle()
    {
        // One outcome can start more work or a new timer, so a single pass is not enough. The
        // number of rounds is fixed, and nothing checks that all is quiet at the end.
        for (int round = 0; round < 30; ++round) {
            runner.waitForDone();
            QCoreApplication::processEvents();
            scheduler.runDue();
        }
    }

    // Runs the main thread's events until the condition holds, for work held at a gate,
    // where waiting for the runner would wait for the gate.
    void runUntil(const std::function<bool()>& condition)
    {
        QTimer limit;
        limit.setSingleShot(true);
        // Real time, not virtual. The timer also provides an event that ends the blocking wait
        // below when nothing else arrives.
        limit.start(20s);
        while (!condition() && limit.isActive())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        // A failed ASSERT leaves only this helper; the calling test goes on with its next line.
        ASSERT_TRUE(condition());
    }

    // Moves time on in quarter seconds, settling after each step.
    void advance(std::chrono::milliseconds by)
    {
        const auto step = 250ms;
        for (auto passed = 0ms; passed < by; passed += step) {
            // The last step is shortened to fit: 600 ms runs as 250, 250 and 100. Settling in
            // between lets work started at one step set its timers before time moves past them.
            scheduler.advance(std::min(step, by - passed));
            settle();
        }
    }

    // Scheduler and runner live in the base class and so outlive the hub, which HubTest owns.
    ManualScheduler scheduler;
    BackgroundRunner runner;
};

class HubTest : public VirtualTimeTest {
protected:
    // Enough threads for a full lobby of concurrent lookups.
    HubTest() : VirtualTimeTest(12)
    {
        // Starts from a machine with no League client, no live game and no item data; a test
        // scripts only what it needs. The return types are written out because a body that only
        // throws would deduce void.
        sdk.set<std::string>(sdk.gameflowPhase, [] () -> std::string { throw vedaziv::RiotError::lcuNotRunning(); });
        sdk.set<vedaziv::LiveClientGameSnapshot>(sdk.liveGameData, [] () -> vedaziv::LiveClientGameSnapshot { throwPortClosed(); });
        sdk.set<vedaziv::RiotDataDragonSnapshot>(sdk.dataDragonSnapshot,
                                                 [] () -> vedaziv::RiotDataDragonSnapshot { throw vedaziv::RiotError::itemDataNotLoaded(); });
        setClientRunning(false);
    }

    ~HubTest() override
    {
        // The order matters: the hub stops and goes first, then the runner finishes calls that
        // still use the fixture's members, and last the events already posted are handled while
        // those members exist.
        if (hub)
            hub->stop();
        hub.reset();
        runner.waitForDone();
        QCoreApplication::processEvents();
    }

    // With vision, the fake below, or the given coordinator.
    RiotGameDataCoordinator& build(bool withVision = false,
                                   std::shared_ptr<JungleVisionCoordinatorProtocol> visionCoordinator = nullptr)
    {
        RiotGameDataCoordinator::Collaborators c;
        c.sdk = &sdk;
        c.sessionStore = sessionStore;
        c.matchSummaryStore = summaryStore;
        c.itemPriceCatalog = std::make_shared<LeagueItemPriceCatalog>(
            [this](const vedaziv::CancelToken& cancel) { return sdk.loadDataDragonSnapshot(cancel); }, runner);
        c.runningApplications = applications;
        c.gameLookup = gameLookup;
        // Reads the flag under the lock at each attempt, so setClientRunning() takes effect on the
        // next connection without a new hub.
        c.connectLCU = [this](const vedaziv::CancelToken&) {
            std::lock_guard lock(connectMutex);
            return clientRunning ? vedaziv::LCUConnectionOutcome::success({})
                                 : vedaziv::LCUConnectionOutcome::failure(
                                       std::make_exception_ptr(vedaziv::RiotError::lcuNotRunning()));
        };
        // Without withVision the hub gets no vision coordinator, even if one was passed in.
        if (withVision)
            c.jungleVision = visionCoordinator ? std::move(visionCoordinator) : vision;
        // Asked at call time, so a test can change visionEnabled after build().
        c.jungleVisionEnabled = [this] { return visionEnabled; };
        c.scheduler = &scheduler;
        c.runner = &runner;
        // On a second call the new hub is constructed before the old one is destroyed, and
        // references returned earlier become invalid.
        hub = std::make_unique<RiotGameDataCoordinator>(std::move(c));
        return *hub;
    }

    void setClientRunning(bool running)
    {
        std::lock_guard lock(connectMutex);
        clientRunning = running;
    }

    // Without a phase the phase call fails as if the client were not running, but the session is
    // still scripted and would answer.
    void scriptLeague(std::optional<std::string> phase, std::optional<std::int64_t> queueId,
                      std::optional<std::string> queueType)
    {
        if (phase)
            sdk.set<std::string>(sdk.gameflowPhase, [phase] { return *phase; });
        else
            sdk.set<std::string>(sdk.gameflowPhase, [] () -> std::string { throw vedaziv::RiotError::lcuNotRunning(); });
        // Captures by value because the script runs after this function has returned.
        sdk.set<vedaziv::GameflowSession>(sdk.gameflowSession, [=] { return session(queueId, queueType); });
    }

    // Changes only the live data; whether the game's process is listed is set separately through
    // the applications fake.
    void scriptLiveClient(bool reachable)
    {
        if (reachable)
            sdk.set<vedaziv::LiveClientGameSnapshot>(sdk.liveGameData, [] { return liveSnapshot(300); });
        else
            sdk.set<vedaziv::LiveClientGameSnapshot>(sdk.liveGameData, [] () -> vedaziv::LiveClientGameSnapshot { throwPortClosed(); });
    }

    FakeRiotGameSDK sdk;
    // The stores exist before build(), so a test can put in a token or a stored summary for the
    // hub to find.
    std::shared_ptr<FakeSessionStore> sessionStore = std::make_shared<FakeSessionStore>();
    std::shared_ptr<FakeSummaryStore> summaryStore = std::make_shared<FakeSummaryStore>();
    std::shared_ptr<FakeApplications> applications = std::make_shared<FakeApplications>();
    // Over `applications` when none is set.
    std::shared_ptr<GameProcessLookup> gameLookup;
    std::shared_ptr<FakeJungleVision> vision = std::make_shared<FakeJungleVision>();
    bool visionEnabled = true;
    std::mutex connectMutex;
    bool clientRunning = false;
    std::unique_ptr<RiotGameDataCoordinator> hub;
};

} // namespace hubtest
