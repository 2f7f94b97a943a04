// The jungle vision loop with the real capture service over a scripted game process,
// window list and capturer, on virtual time: runs, problems and their log entries, the
// fallback picture, the detectors' events and a stop while a capture is under way.

#include <filesystem>

#include <gtest/gtest.h>

#include "app/core/permissions/SystemPermissions.h"
#include "app/junglevision/JungleVisionCoordinator.h"
#include "tests/app/core/permissions/FakePermissionProbe.h"
#include "tests/app/junglevision/FakeCapturePlatform.h"
#include "tests/support/LogCapture.h"
#include "tests/support/MinimapDrawing.h"
#include "tests/support/TemporaryFolder.h"

using namespace capturetest;
using namespace std::chrono_literals;
namespace fs = std::filesystem;
namespace minimap = testsupport::minimap;

namespace {

constexpr std::int32_t gamePid = 42; // FakeApplications' game
// The window list and the capturer must both use this id, or the listed window could not be
// captured.
constexpr std::uint32_t gameWindow = 7;
// Compared with whole entries in the probe's call list, so it must match the recorded command
// exactly.
const std::string privacyPage = "open x-apple.systempreferences:com.apple.preference.security?Privacy_ScreenCapture";

// The hub's side of the callbacks, counting what it is asked and told.
struct FakeHub {
    // Stays at 600 while virtual time moves on, unless a test changes it. That is past the
    // detectors' gates, so icons count from the first frame.
    double clock = 600;
    std::optional<bool> blue = true;
    bool active = true;
    // Goes up each time a run asks whether the session is active, which the tests use to count
    // ticks.
    int sessionChecks = 0;
    int clockReads = 0;
    std::vector<TrackedJungleCamp> cleared;
    std::vector<TrackedJungleCamp> seenAlive;

    // The callbacks keep a pointer to this hub, so it must not move and must outlive every tick
    // that can still call it.
    JungleVisionCoordinatorProtocol::Callbacks callbacks()
    {
        return {[this] {
                    ++clockReads;
                    return clock;
                },
                [this] { return blue; },
                [this] {
                    ++sessionChecks;
                    return active;
                },
                [this](const TrackedJungleCamp& camp) { cleared.push_back(camp); },
                [this](const TrackedJungleCamp& camp) { seenAlive.push_back(camp); }};
    }
};

class VisionTest : public hubtest::VirtualTimeTest {
protected:
    VisionTest() : VirtualTimeTest(4)
    {
        // The confirmation is held outside the fixture's objects, so it is cleared here and again
        // in the destructor to keep tests independent of each other.
        SystemPermissions::resetScreenCaptureConfirmedForTesting();
        probe.screenCapture = true;
        game->setGameRunning(true);
        // Window, owner and picture agree here, so a capture succeeds by default; tests then take
        // away the one part they are about.
        windows->set({{gameWindow, gamePid, QRect(0, 0, 1280, 720), true}});
        capturer->setWindow(gameWindow, gamePid, minimap::gameWindowFrame().image);

        JungleVisionCoordinator::Collaborators c;
        // The service gets plain pointers to the probe, scheduler and runner, so these have to
        // outlive it.
        c.capture = std::make_unique<MinimapCaptureService>(
            readerIn(folder.path()), MinimapCaptureService::Platform{game, windows, capturer, &probe}, &scheduler,
            &runner);
        c.debugSnapshot = std::make_unique<JungleVisionDebugSnapshot>(snapshotFile, scheduler);
        c.scheduler = &scheduler;
        c.runner = &runner;
        c.permissions = &probe;
        vision = std::make_unique<JungleVisionCoordinator>(std::move(c));
    }
    ~VisionTest() override
    {
        // The order matters: first the coordinator goes, then captures still on the runner finish,
        // then events they posted are delivered, all while the probe and the other members still
        // exist.
        vision.reset();
        runner.waitForDone();
        QCoreApplication::processEvents();
        SystemPermissions::resetScreenCaptureConfirmedForTesting();
    }

    // Moves time on until the condition holds (at most a minute).
    void advanceUntil(const std::function<bool()>& condition)
    {
        // 240 steps of 250 ms make the minute. Steps shorter than the one-second tick let a test
        // stop at a given failure count before the next tick raises it.
        for (int step = 0; step < 240 && !condition(); ++step)
            advance(250ms);
        // A failed assertion here leaves only this helper; the calling test carries on.
        ASSERT_TRUE(condition());
    }

    // A bare prefix such as "[JV-" counts the entries of every code. The log is not emptied
    // between runs, so counts add up over a test.
    int logged(const std::string& part) const { return log.countLinesContaining(part); }

    testsupport::TemporaryFolder folder;
    // Built from the folder above, which must therefore be declared first.
    const fs::path snapshotFile = folder.path() / "Logs" / "jungle-vision-debug.png";
    testsupport::LogCapture log;
    permissiontest::FakePermissionProbe probe;
    std::shared_ptr<hubtest::FakeApplications> game = std::make_shared<hubtest::FakeApplications>();
    std::shared_ptr<FakeWindowList> windows = std::make_shared<FakeWindowList>();
    std::shared_ptr<FakeScreenCapturer> capturer = std::make_shared<FakeScreenCapturer>();
    std::unique_ptr<JungleVisionCoordinator> vision;
    FakeHub hub;
};

} // namespace

// The second hub serves as the probe: had the second start replaced or joined the first run, its
// own counters would move.
TEST_F(VisionTest, StartTwiceKeepsTheFirstRunAndStopTwiceStopsOnce)
{
    FakeHub second;
    vision->start(hub.callbacks());
    vision->start(second.callbacks());
    EXPECT_TRUE(vision->isRunning());
    // The detectors are there as soon as start returns, before time is moved on.
    EXPECT_EQ(vision->detectors().size(), 14u);
    settle();
    advance(3s);
    EXPECT_EQ(hub.sessionChecks, 4); // at once, then every second
    EXPECT_EQ(second.sessionChecks, 0);
    EXPECT_EQ(logged("[JV-003] Minimap-Analyse aktiv | 512×512"), 1);
    EXPECT_TRUE(fs::exists(snapshotFile));

    vision->stop();
    EXPECT_FALSE(vision->isRunning());
    EXPECT_TRUE(vision->detectors().empty());
    EXPECT_EQ(vision->capture().cachedWindowID(), std::nullopt);
    vision->stop();
    advance(3s);
    EXPECT_EQ(hub.sessionChecks, 4);

    // A new run starts afresh: unknown camps, and its first frame is logged again.
    vision->start(second.callbacks());
    settle();
    advance(1s);
    // One check at once and one after a second, so the new run keeps its own rhythm.
    EXPECT_EQ(second.sessionChecks, 2);
    // The total of both runs, one entry each.
    EXPECT_EQ(logged("[JV-003]"), 2);
}

TEST_F(VisionTest, AnUnknownSideIsReportedOnceAndNothingIsCaptured)
{
    hub.blue = std::nullopt;
    vision->start(hub.callbacks());
    advance(9s); // ten ticks
    EXPECT_EQ(hub.sessionChecks, 10);
    EXPECT_EQ(logged("[JV-012] Team unbekannt"), 1);
    EXPECT_TRUE(capturer->requests().empty());
    // Not even the window list was asked, so the side is settled before any capture work begins.
    EXPECT_EQ(windows->listings(), 0);

    // Without a running game the tick does nothing and logs nothing.
    hub.active = false;
    // The side is known again, so only the inactive session can be what holds the tick back.
    hub.blue = true;
    advance(3s);
    EXPECT_TRUE(capturer->requests().empty());
    // The one entry is the unknown side from before.
    EXPECT_EQ(logged("[JV-"), 1);
}

TEST_F(VisionTest, TheLastGoodPictureBridgesTwentySecondsThenTheThirdFailureIsReportedOnce)
{
    vision->start(hub.callbacks());
    settle();
    ASSERT_TRUE(vision->hasLastSuccessfulBuffer());
    // Any detector will do: its icon count can grow only if a picture is analysed again.
    const int aliveTicksBefore = vision->detectors().begin()->second.iconTicks();

    // The game window vanishes: the failures are bridged by the picture of t = 0.
    capturer->removeWindow(gameWindow);
    // Both are emptied, so neither a remembered window id nor a fresh listing leads to a picture.
    windows->set({});
    advance(19s);
    // A bridged tick does not count as a failure, so the count to three starts only when the old
    // picture has grown too old.
    EXPECT_EQ(vision->consecutiveCaptureFailures(), 0);
    EXPECT_EQ(logged("[JV-103]"), 0);
    EXPECT_GT(vision->detectors().begin()->second.iconTicks(), aliveTicksBefore); // the old picture again

    advanceUntil([&] { return vision->consecutiveCaptureFailures() == 2; });
    EXPECT_EQ(logged("[JV-103]"), 0);
    advanceUntil([&] { return vision->consecutiveCaptureFailures() == 3; });
    EXPECT_EQ(logged("[JV-103] Game-Fenster fehlt | pid=42"), 1);
    advance(10s);
    // Failures go on being counted after the report; only the log entry is held back.
    EXPECT_GT(vision->consecutiveCaptureFailures(), 5);
    EXPECT_EQ(logged("[JV-103]"), 1);
}

// Unlike a vanished window, a vanished process counts as a failure from the next tick on, although
// a good picture is at hand: 1, 2 and 3 failures after 1, 2 and 3 seconds.
TEST_F(VisionTest, AMissingGameProcessHasNoFallbackAndIsReportedFromTheThirdTick)
{
    vision->start(hub.callbacks());
    settle();
    ASSERT_TRUE(vision->hasLastSuccessfulBuffer());
    game->setGameRunning(false);
    advance(2s);
    EXPECT_EQ(vision->consecutiveCaptureFailures(), 2);
    EXPECT_EQ(logged("[JV-102]"), 0);
    advance(1s);
    EXPECT_EQ(vision->consecutiveCaptureFailures(), 3);
    EXPECT_EQ(logged("[JV-102] Game-Prozess fehlt"), 1);
    // No separator follows the text, as this problem carries no detail.
    EXPECT_EQ(logged("[JV-102] Game-Prozess fehlt |"), 0);
}

TEST_F(VisionTest, TheAnalysingEntryComesAgainAfterAProblem)
{
    vision->start(hub.callbacks());
    advance(2s);
    EXPECT_EQ(logged("[JV-003] Minimap-Analyse aktiv | 512×512"), 1);
    hub.blue = std::nullopt;
    advance(2s);
    EXPECT_EQ(logged("[JV-012]"), 1);
    // False is a known side, unlike an empty value, so the analysis resumes.
    hub.blue = false;
    advance(2s);
    EXPECT_EQ(logged("[JV-003] Minimap-Analyse aktiv | 512×512"), 2);
    // Success clears the remembered code, which is why the same problem below counts as new and is
    // logged a second time.
    EXPECT_EQ(vision->lastProblemCode(), std::nullopt);
    // The same problem later is reported anew.
    hub.blue = std::nullopt;
    advance(1s);
    EXPECT_EQ(logged("[JV-012]"), 2);
}

TEST_F(VisionTest, ARefusedCaptureIsReportedWithItsDiagnosticsAndOpensThePrivacyPageOncePerRun)
{
    // The preflight answer and the capturer's error are scripted separately, so both have to say
    // no.
    probe.screenCapture = false;
    capturer->failWith(ScreenCaptureError(ScreenCaptureError::Kind::permissionDenied, "Aufnahme abgelehnt (-3801)"));
    vision->start(hub.callbacks());
    // The request is made by start itself, before any tick, and is the only call so far.
    EXPECT_EQ(probe.calls, std::vector<std::string>{"requestScreenCapture"});
    advanceUntil([&] { return logged("[JV-101]") == 1; });
    // The whole line is compared to pin the order: thrown message, diagnostics, then hint.
    EXPECT_EQ(logged(std::string("[JV-101] Bildschirmaufnahme fehlt | Aufnahme abgelehnt (-3801) | preflight=false "
                                 "adhoc=1 bundle=/opt/lumarok | ")
                     + JungleVisionCoordinator::captureHint),
              1);
    EXPECT_EQ(std::count(probe.calls.begin(), probe.calls.end(), privacyPage), 1);

    // Another problem in between: the refusal is logged again, the page stays closed.
    hub.blue = std::nullopt;
    // One tick with an unknown side makes that the last problem, so the refusal after it differs
    // from the last one and is logged again.
    advance(1s);
    hub.blue = true;
    advanceUntil([&] { return logged("[JV-101]") == 2; });
    EXPECT_EQ(std::count(probe.calls.begin(), probe.calls.end(), privacyPage), 1);

    // A new run may open it once more.
    vision->stop();
    // The mark that the page was opened belongs to the run, so the count rises from 1 to 2.
    vision->start(hub.callbacks());
    advanceUntil([&] { return logged("[JV-101]") == 3; });
    EXPECT_EQ(std::count(probe.calls.begin(), probe.calls.end(), privacyPage), 2);
}

TEST(JungleVisionProblemDetail, TheDetailDiagnosticsAndHint)
{
    permissiontest::FakePermissionProbe adHoc;
    permissiontest::FakePermissionProbe signedBuild;
    // With a team set, the diagnostics lose their adhoc part and the hint is left out.
    signedBuild.team = "TEAM1";
    const std::string diagnostics = "preflight=false adhoc=1 bundle=/opt/lumarok";
    const std::string hint = JungleVisionCoordinator::captureHint;
    using Kind = MinimapCaptureFailure;
    // Only a refused capture gets diagnostics and hint; other kinds pass their detail on, with an
    // empty one treated as none. The first refused row already contains the diagnostics, which
    // must not appear twice.
    const struct {
        Kind kind;
        std::optional<std::string> detail;
        permissiontest::FakePermissionProbe* probe;
        std::optional<std::string> expected;
    } rows[] = {
        {Kind::captureFailed, std::nullopt, &adHoc, std::nullopt},
        {Kind::captureFailed, "", &adHoc, std::nullopt},
        {Kind::windowMissing, "pid=42", &adHoc, "pid=42"},
        {Kind::screenCaptureDenied, "abgelehnt | " + diagnostics, &adHoc, "abgelehnt | " + diagnostics + " | " + hint},
        {Kind::screenCaptureDenied, "abgelehnt", &adHoc, "abgelehnt | " + diagnostics + " | " + hint},
        {Kind::screenCaptureDenied, std::nullopt, &adHoc, diagnostics + " | " + hint},
        {Kind::screenCaptureDenied, "abgelehnt", &signedBuild, "abgelehnt | preflight=false bundle=/opt/lumarok"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(JungleVisionCoordinator::problemDetail(row.kind, row.detail, *row.probe), row.expected)
            << row.detail.value_or("<none>");
}

TEST_F(VisionTest, CampsSeenTurnAliveAndACampWhoseIconGoesIsReportedCleared)
{
    vision->start(hub.callbacks());
    // Ticks at 0, 1, 2 and 3 seconds give four frames, one more than the three clean sightings a
    // detector needs.
    advance(3s);
    for (const auto& [camp, detector] : vision->detectors())
        EXPECT_EQ(detector.state().kind(), JungleCampVisionDetector::State::alive) << camp.id();

    const TrackedJungleCamp gromp{vedaziv::JungleCamp::gromp, JungleCampTerritory::enemy};
    // Same window id and owner, so only the picture changes: every icon is drawn except the enemy
    // gromp's.
    capturer->setWindow(gameWindow, gamePid,
                        minimap::gameWindowFrame({1280, 720}, 299, true,
                                                 [&](const TrackedJungleCamp& camp) { return !(camp == gromp); })
                            .image);
    // A clear miss weighs 2 against gromp's limit of 8, so the report takes at least four frames
    // without the icon.
    advanceUntil([&] { return !hub.cleared.empty(); });
    // Exactly one entry: the camps still drawn, including the gromp of the other side, must not be
    // reported.
    EXPECT_EQ(hub.cleared, std::vector<TrackedJungleCamp>{gromp});
    EXPECT_EQ(logged("[JV-201] Camp gecleart | enemy.gromp"), 1);
}

TEST_F(VisionTest, AStopWhileACaptureIsUnderWayEndsThatTick)
{
    hubtest::Gate gate;
    capturer->holdAt(&gate);
    vision->start(hub.callbacks());
    scheduler.runDue();
    // The capture waits on a runner thread, so the test goes on only once it is really held;
    // otherwise the stop might come before the capture began.
    runUntil([&] { return gate.isHeld(); });

    // Stopped and started again before the capture answers; the new run waits for its
    // session.
    vision->stop();
    // The held capture has already picked up the gate and keeps waiting; this only spares later
    // captures.
    capturer->holdAt(nullptr);
    FakeHub next;
    // An inactive session keeps the new run from capturing, so any effect seen below would have to
    // come from the old tick.
    next.active = false;
    vision->start(next.callbacks());
    gate.open();
    advance(3s);

    // The old tick went no further: no clock read, no detector stepped, no event, no
    // picture, no log entry.
    EXPECT_EQ(hub.clockReads, 0);
    EXPECT_TRUE(hub.cleared.empty() && hub.seenAlive.empty());
    // These are the new run's detectors; a late result must not reach them either.
    for (const auto& [camp, detector] : vision->detectors())
        EXPECT_EQ(detector.iconTicks(), 0) << camp.id();
    EXPECT_FALSE(fs::exists(snapshotFile));
    EXPECT_EQ(logged("[JV-003]"), 0);
    // Nor may the late picture become the new run's fallback, or its window id be remembered.
    EXPECT_FALSE(vision->hasLastSuccessfulBuffer());
    EXPECT_EQ(vision->capture().cachedWindowID(), std::nullopt);
}
