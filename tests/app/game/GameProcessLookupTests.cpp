// The game lookup over a stand-in process table (a folder laid out like /proc) that counts
// its full scans: alone, and behind every reader of the game's process ticking at its own
// rhythm on virtual time.

#include <gtest/gtest.h>

#include "app/core/permissions/SystemPermissions.h"
#include "app/game/GameProcessLookup.h"
#include "app/junglevision/MinimapCaptureService.h"
#include "app/overlay/GameProcessMonitor.h"
#include "app/overlay/OverlayCoordinator.h"
#include "app/overlay/OverlayWindowManager.h"
#include "tests/app/core/permissions/FakePermissionProbe.h"
#include "tests/app/hub/HubTestFixture.h"
#include "tests/app/junglevision/FakeCapturePlatform.h"
#include "tests/support/CountingProcessList.h"
#include "tests/support/FakeOverlay.h"
#include "tests/support/MinimapDrawing.h"
#include "tests/support/StandInProcessTable.h"
#include "tests/support/TemporaryFolder.h"

using namespace hubtest;
using testsupport::CountingProcessList;

namespace {

constexpr std::int32_t gamePid = 1300;
constexpr std::uint32_t gameWindow = 7;
constexpr int tableSize = 120;

// A desktop's process table in a folder, read as /proc is, its listings counted.
struct StandInTable {
    StandInTable() { testsupport::writeDesktopProcessTable(proc.path(), tableSize, true, false); }
    void startGame(std::int32_t pid = gamePid) const
    {
        testsupport::writeStandInProcess(proc.path(), testsupport::gameProcess(pid));
    }
    void endGame(std::int32_t pid = gamePid) const { testsupport::removeStandInProcess(proc.path(), pid); }

    testsupport::TemporaryFolder proc;
    std::shared_ptr<CountingProcessList> counting =
        std::make_shared<CountingProcessList>(std::make_shared<vedaziv::ProcFsProcessList>(proc.path()));
    std::shared_ptr<GameProcessLookup> lookup =
        std::make_shared<GameProcessLookup>(std::make_shared<ProcessTableApplicationList>(counting));
};

using Clock = Scheduler::TimePoint;

TEST(GameProcessLookup, ScansTheTableAtMostEveryTwoSecondsAndConfirmsAKnownGameByItsOwnEntry)
{
    StandInTable table;
    Clock now{};
    // Asked every 100 ms for ten seconds without a game: one scan each two seconds.
    for (int i = 0; i < 100; ++i, now += 100ms)
        EXPECT_EQ(table.lookup->gameProcess(now), std::nullopt);
    EXPECT_EQ(table.counting->listings(), 5);
    EXPECT_EQ(table.lookup->fullScans(), 5u);

    // The game starts: found by the first ask two seconds after the last scan at the latest.
    table.startGame();
    const Clock started = now;
    while (table.lookup->gameProcess(now) != gamePid)
        now += 100ms;
    EXPECT_LE(now - started, GameProcessLookup::scanInterval);
    const auto scansAtStart = table.counting->listings();

    // While it runs, every ask reads its own entry only.
    table.counting->reset();
    for (int i = 0; i < 100; ++i, now += 100ms)
        EXPECT_EQ(table.lookup->gameProcess(now), gamePid);
    EXPECT_EQ(table.counting->listings(), 0);
    EXPECT_EQ(table.counting->argumentsRead(), (std::set<std::int32_t>{gamePid}));
    EXPECT_EQ(table.lookup->fullScans(), static_cast<std::uint64_t>(scansAtStart));
}

TEST(GameProcessLookup, AKnownGameThatIsGoneIsSeenAtOnceWithOneFreshScan)
{
    struct Row {
        const char* what;
        std::function<void(const StandInTable&)> change;
        std::optional<std::int32_t> expected;
    };
    const std::vector<Row> rows{
        {"the game ends", [](const StandInTable& t) { t.endGame(); }, std::nullopt},
        {"its id goes to another process",
         [](const StandInTable& t) { testsupport::writeStandInProcess(t.proc.path(), testsupport::desktopProcess(gamePid)); },
         std::nullopt},
        {"the game starts again under another id",
         [](const StandInTable& t) {
             t.endGame();
             t.startGame(1350);
         },
         1350},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        StandInTable table;
        table.startGame();
        Clock now{};
        ASSERT_EQ(table.lookup->gameProcess(now), gamePid);
        table.counting->reset();

        row.change(table);
        // Half a second after the last scan: the change is seen, with one scan.
        now += 500ms;
        EXPECT_EQ(table.lookup->gameProcess(now), row.expected);
        EXPECT_EQ(table.counting->listings(), 1);
        // Other readers at the same moment and shortly after use that scan.
        for (int i = 0; i < 10; ++i, now += 100ms)
            EXPECT_EQ(table.lookup->gameProcess(now), row.expected);
        EXPECT_EQ(table.counting->listings(), 1);
    }
}

TEST(GameProcessLookup, AReaderOfAnEarlierTickUsesTheLaterScan)
{
    // Readers' times reach the pool out of order.
    StandInTable table;
    const Clock now{std::chrono::seconds(10)};
    EXPECT_EQ(table.lookup->gameProcess(now), std::nullopt);
    EXPECT_EQ(table.lookup->gameProcess(now - 300ms), std::nullopt);
    EXPECT_EQ(table.counting->listings(), 1);
}

// Every reader of the game's process on one lookup: the overlay's keep-on-top tick, the
// game process monitor, the hub's presence poll and jungle vision's captures.
class GameReadersTogether : public HubTest {
protected:
    GameReadersTogether()
    {
        gameLookup = table.lookup;
        build().start();

        OverlayWindowManager::Collaborators w;
        auto host = std::make_unique<testsupport::FakePanelHost>();
        w.host = std::move(host);
        w.windows = overlayWindows;
        w.mainScreen = [] { return std::optional<QRectF>(QRectF(0, 0, 1920, 1080)); };
        w.screens = [] { return GameWindowLocator::Screens{{{nullptr, QRect(0, 0, 1920, 1080)}}, std::nullopt}; };
        w.scheduler = &scheduler;
        w.runner = &runner;
        w.gameLookup = table.lookup;
        overlay = std::make_unique<OverlayWindowManager>(std::move(w));

        OverlayCoordinator::Collaborators oc;
        oc.windowManager = std::make_unique<testsupport::FakeWindowManager>();
        oc.layoutStore = std::make_shared<testsupport::MemoryLayoutStore>();
        oc.hotkeyService = std::make_shared<testsupport::FakeOverlayHotkeyService>();
        oc.gameMonitor = std::make_shared<testsupport::FakeGameMonitor>();
        oc.preferencesStore = std::make_shared<testsupport::MemoryPreferences>();
        oc.scheduler = &scheduler;
        coordinator = std::make_unique<OverlayCoordinator>(std::move(oc), nullptr);
        overlay->present(*coordinator, nullptr);

        GameProcessMonitor::Collaborators m;
        m.sdk = &sdk;
        m.scheduler = &scheduler;
        m.runner = &runner;
        m.gameLookup = table.lookup;
        monitor = std::make_unique<GameProcessMonitor>(std::move(m));
        monitor->start();

        // The game's window with its minimap: a capture each second while the game runs.
        SystemPermissions::resetScreenCaptureConfirmedForTesting();
        probe.screenCapture = true;
        captureWindows->set({{gameWindow, gamePid, QRect(0, 0, 1280, 720), true}});
        capturer->setWindow(gameWindow, gamePid, testsupport::minimap::gameWindowFrame().image);
        MinimapCaptureService::Platform platform;
        platform.windows = captureWindows;
        platform.capturer = capturer;
        platform.permissions = &probe;
        platform.gameLookup = table.lookup;
        capture = std::make_unique<MinimapCaptureService>(capturetest::readerIn(configFolder.path()),
                                                          std::move(platform), &scheduler, &runner);
        captureNext();
        settle();
    }
    ~GameReadersTogether() override
    {
        capturePause.cancel();
        capture.reset();
        monitor.reset();
        overlay.reset();
        runner.waitForDone();
        QCoreApplication::processEvents();
        SystemPermissions::resetScreenCaptureConfirmedForTesting();
    }

    // Jungle vision's loop: one capture, a second's pause, the next.
    void captureNext()
    {
        capture->captureMinimap([this](MinimapCaptureResult result) {
            captureSawGame = result.failure != MinimapCaptureFailure::gameProcessMissing;
            capturePause = scheduler.after(1s, [this] { captureNext(); });
        });
    }

    // What each reader makes of the game's process now: the overlay's process, the
    // monitor's presence (gone: it has begun asking the Live Client), the hub's process
    // flag, jungle vision's last capture.
    std::vector<bool> seen() const
    {
        const bool monitorMisses = monitor->isProbingLiveClient() || monitor->consecutiveAbsentTicks() > 0;
        return {overlay->gameProcess() == gamePid, monitor->isGameRunning() && !monitorMisses,
                hub->isInGameProcessRunning(), captureSawGame};
    }

    // Moves time on in steps of 100 ms until every reader sees `running`: the time each took.
    std::vector<Scheduler::Duration> timesUntil(bool running)
    {
        std::vector<std::optional<Scheduler::Duration>> times(4);
        for (Scheduler::Duration passed{0}; passed <= 20s; passed += 100ms) {
            const auto now = seen();
            for (std::size_t i = 0; i < times.size(); ++i)
                if (!times[i] && now[i] == running)
                    times[i] = passed;
            if (std::all_of(times.begin(), times.end(), [](const auto& t) { return t.has_value(); }))
                break;
            scheduler.advance(100ms);
            settle();
        }
        std::vector<Scheduler::Duration> result;
        for (const auto& time : times)
            result.push_back(time.value_or(Scheduler::Duration::max()));
        return result;
    }

    StandInTable table;
    testsupport::TemporaryFolder configFolder;
    std::shared_ptr<testsupport::FakeWindowList> overlayWindows = std::make_shared<testsupport::FakeWindowList>();
    std::shared_ptr<capturetest::FakeWindowList> captureWindows = std::make_shared<capturetest::FakeWindowList>();
    std::shared_ptr<capturetest::FakeScreenCapturer> capturer = std::make_shared<capturetest::FakeScreenCapturer>();
    permissiontest::FakePermissionProbe probe;
    std::unique_ptr<OverlayCoordinator> coordinator;
    std::unique_ptr<OverlayWindowManager> overlay;
    std::unique_ptr<GameProcessMonitor> monitor;
    std::unique_ptr<MinimapCaptureService> capture;
    ScheduledTimer capturePause;
    bool captureSawGame = false;
};

TEST_F(GameReadersTogether, OneMinuteOfTicksMakesAtMostThirtyScans)
{
    table.startGame();
    table.counting->reset();
    advance(60s);
    EXPECT_EQ(seen(), (std::vector<bool>{true, true, true, true}));
    EXPECT_LE(table.counting->listings(), 30);

    // Without a game the readers still share one scan every two seconds.
    table.endGame();
    advance(5s);
    table.counting->reset();
    advance(60s);
    EXPECT_EQ(seen(), (std::vector<bool>{false, false, false, false}));
    EXPECT_LE(table.counting->listings(), 30);
}

TEST_F(GameReadersTogether, EachReaderSeesTheGameStartAndEndInItsOwnRhythm)
{
    struct Reader {
        const char* what;
        Scheduler::Duration interval; // the longest time between two of its asks
    };
    // The hub polls every 2 s; jungle vision pauses a second between captures.
    const std::vector<Reader> readers{{"overlay keep-on-top", OverlayWindowManager::keepOnTopInterval},
                                      {"game process monitor", GameProcessMonitor::tickInterval},
                                      {"hub presence poll", 2000ms},
                                      {"jungle vision capture", 1000ms}};
    const std::vector<bool> none{false, false, false, false};
    advance(7s);
    EXPECT_EQ(seen(), none);
    // The game ends this long after the scan that found it: within the scan interval, when
    // only the quicker readers have seen it, and once every reader has.
    for (const Scheduler::Duration endAfterScan : {700ms, 1200ms, 5000ms}) {
        SCOPED_TRACE(endAfterScan.count());
        const auto scansBefore = table.lookup->fullScans();
        table.startGame();
        // In steps of 100 ms: when the lookup's scan found the game, when each reader saw it.
        std::optional<Scheduler::Duration> found;
        std::vector<std::optional<Scheduler::Duration>> started(readers.size());
        for (Scheduler::Duration passed{0}; !found || passed < *found + endAfterScan; passed += 100ms) {
            if (!found && table.lookup->fullScans() > scansBefore)
                found = passed;
            const auto now = seen();
            for (std::size_t i = 0; i < readers.size(); ++i)
                if (!started[i] && now[i])
                    started[i] = passed;
            scheduler.advance(100ms);
            settle();
        }
        const auto sawIt = seen();
        table.endGame();
        // Each reader that saw the game sees its end at its next ask.
        const auto ended = timesUntil(false);
        for (std::size_t i = 0; i < readers.size(); ++i) {
            SCOPED_TRACE(readers[i].what);
            if (!started[i])
                continue;
            EXPECT_LE(*started[i], readers[i].interval + GameProcessLookup::scanInterval);
            EXPECT_TRUE(sawIt[i]);
            EXPECT_LE(ended[i], readers[i].interval);
        }
        // The overlay asks every half second: it saw the game before its end in every round.
        EXPECT_TRUE(started[0].has_value());
        if (endAfterScan > 4s)
            EXPECT_TRUE(std::all_of(started.begin(), started.end(), [](const auto& t) { return t.has_value(); }));
        advance(3s);
        EXPECT_EQ(seen(), none);
    }
}

} // namespace
