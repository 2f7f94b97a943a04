// The minimap capture service over a scripted game process, window list and capturer, on
// virtual time: attempts and pauses, the game window's choice, the caches, the minimap's
// location and the failure kinds.

#include <cmath>

#include <gtest/gtest.h>

#include "app/core/permissions/SystemPermissions.h"
#include "app/junglevision/MinimapCaptureService.h"
#include "app/junglevision/MinimapLocation.h"
#include "app/junglevision/MinimapWindowList.h"
#include "tests/app/core/permissions/FakePermissionProbe.h"
#include "tests/app/junglevision/FakeCapturePlatform.h"
#include "tests/support/LogCapture.h"
#include "tests/support/MinimapDrawing.h"
#include "tests/support/TemporaryFolder.h"

using namespace capturetest;
using namespace std::chrono_literals;
namespace minimap = testsupport::minimap;

namespace {

constexpr std::int32_t gamePid = 42; // FakeApplications' game
constexpr std::int32_t otherPid = 77;

class CaptureServiceTest : public hubtest::VirtualTimeTest {
protected:
    CaptureServiceTest() : VirtualTimeTest(4)
    {
        SystemPermissions::resetScreenCaptureConfirmedForTesting();
        MinimapCaptureService::Platform platform{game, windows, capturer, &probe};
        service = std::make_unique<MinimapCaptureService>(readerIn(folder.path()), platform, &scheduler, &runner);
    }
    ~CaptureServiceTest() override
    {
        service.reset();
        runner.waitForDone();
        QCoreApplication::processEvents();
        SystemPermissions::resetScreenCaptureConfirmedForTesting();
    }

    // The game runs with one window of the given size at (0, 0).
    void gameWindow(std::uint32_t id, QImage picture, bool viewable = true)
    {
        game->setGameRunning(true);
        windows->set({{id, gamePid, QRect(QPoint(0, 0), picture.size()), viewable}});
        capturer->setWindow(id, gamePid, std::move(picture));
    }

    struct Outcome {
        MinimapCaptureResult result;
        std::chrono::milliseconds took;
    };
    // One capture to its end, moving virtual time through its pauses.
    Outcome capture()
    {
        std::optional<MinimapCaptureResult> result;
        const auto began = scheduler.now();
        service->captureMinimap([&](MinimapCaptureResult value) { result = std::move(value); });
        for (int step = 0; step < 20 && !result; ++step) {
            settle();
            if (!result && scheduler.nextDelay())
                scheduler.advance(*scheduler.nextDelay());
        }
        EXPECT_TRUE(result);
        return {result.value_or(MinimapCaptureResult{}),
                std::chrono::duration_cast<std::chrono::milliseconds>(scheduler.now() - began)};
    }

    testsupport::TemporaryFolder folder;
    permissiontest::FakePermissionProbe probe;
    std::shared_ptr<hubtest::FakeApplications> game = std::make_shared<hubtest::FakeApplications>();
    std::shared_ptr<FakeWindowList> windows = std::make_shared<FakeWindowList>();
    std::shared_ptr<FakeScreenCapturer> capturer = std::make_shared<FakeScreenCapturer>();
    std::unique_ptr<MinimapCaptureService> service;
};

} // namespace

TEST(GameWindowID, TheLargestWindowOfTheProcessAboveFourHundredByThreeHundred)
{
    struct Row {
        const char* name;
        std::vector<WindowInfo> windows; // front to back
        std::optional<std::uint32_t> onScreen;
        std::optional<std::uint32_t> any;
    };
    const auto window = [](std::uint32_t id, std::int32_t pid, int width, int height, bool viewable = true) {
        return WindowInfo{id, pid, QRect(10, 10, width, height), viewable};
    };
    const std::vector<Row> rows = {
        {"the game window, not the tall narrow one", {window(1, gamePid, 1920, 1080), window(2, gamePid, 400, 1200)}, 1, 1},
        {"exactly 400 wide is never chosen", {window(1, gamePid, 400, 1200)}, std::nullopt, std::nullopt},
        {"exactly 300 high is never chosen", {window(1, gamePid, 1200, 300)}, std::nullopt, std::nullopt},
        {"401 by 301 is", {window(1, gamePid, 401, 301)}, 1, 1},
        {"a tie goes to the front window", {window(1, gamePid, 800, 600), window(2, gamePid, 800, 600)}, 1, 1},
        {"a larger window further back wins", {window(1, gamePid, 800, 600), window(2, gamePid, 1280, 720)}, 2, 2},
        {"other processes' windows do not count", {window(1, otherPid, 1920, 1080), window(2, gamePid, 640, 480)}, 2, 2},
        {"a window without pid does not count", {WindowInfo{1, std::nullopt, QRect(0, 0, 1920, 1080), true}},
         std::nullopt, std::nullopt},
        {"on screen only: the hidden window is left out",
         {window(1, gamePid, 1920, 1080, false), window(2, gamePid, 800, 600)}, 2, 1},
        {"a minimised game has only the hidden window", {window(1, gamePid, 1920, 1080, false)}, std::nullopt, 1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(gameWindowID(row.windows, gamePid, true), row.onScreen);
        EXPECT_EQ(gameWindowID(row.windows, gamePid, false), row.any);
    }
}

TEST(MinimapLocation, ExpectedSizeSearchRegionAndInsets)
{
    // Scale 1.0 in a 1920 x 1080 window: side 272.16 taken as 272; the search region's
    // 806.4 and 453.6 taken as 806 and 454.
    EXPECT_EQ(fallbackMinimapRect(1.0, 1920, 1080), QRectF(1648, 808, 272, 272));
    EXPECT_EQ(minimapSearchRegion(1920, 1080), QRectF(1114, 626, 806, 454));
    const struct {
        double scale;
        double fraction;
    } scales[] = {{3.0, 0.45}, {2.0, 0.45}, {1.786, 0.45}, {1.0, 0.252}, {0.5, 0.126},
                  {0.3, 0.126}};
    for (const auto& row : scales)
        EXPECT_DOUBLE_EQ(expectedMinimapSideFraction(row.scale), row.fraction) << row.scale;

    // A frame of side 300: 15.9 and 12.9 cut left and right, 14.1 and 14.7 top and bottom.
    const QRectF map = minimapInsideFrame(QRectF(1000, 500, 300, 300));
    EXPECT_NEAR(map.x(), 1015.9, 1e-9);
    EXPECT_NEAR(map.y(), 514.1, 1e-9);
    EXPECT_NEAR(map.width(), 271.2, 1e-9);
    EXPECT_NEAR(map.height(), 271.2, 1e-9);
    // A detection normalised to the search region, back in window coordinates.
    EXPECT_EQ(minimapFrameInWindow(QRectF(0.5, 0.25, 0.25, 0.5), QRectF(100, 200, 400, 200)),
              QRectF(300, 250, 100, 100));
}

TEST_F(CaptureServiceTest, NoGameProcessIsOneAttemptWithoutWaiting)
{
    const auto outcome = capture();
    EXPECT_FALSE(outcome.result.isSuccess());
    EXPECT_EQ(outcome.result.failure, MinimapCaptureFailure::gameProcessMissing);
    EXPECT_EQ(outcome.result.detail, std::nullopt);
    EXPECT_EQ(outcome.took, 0ms);
    EXPECT_EQ(windows->listings(), 0);
    EXPECT_TRUE(capturer->requests().empty());
}

TEST_F(CaptureServiceTest, NoGameWindowIsFiveAttemptsWithFreshListsThreeHundredMillisecondsApart)
{
    game->setGameRunning(true);
    windows->set({{9, otherPid, QRect(0, 0, 1920, 1080), true}, {10, gamePid, QRect(0, 0, 400, 1200), true}});
    testsupport::LogCapture log;
    const auto outcome = capture();
    EXPECT_EQ(outcome.result.failure, MinimapCaptureFailure::windowMissing);
    EXPECT_EQ(outcome.result.detail, "pid=42");
    EXPECT_EQ(outcome.took, 1200ms);
    EXPECT_EQ(windows->listings(), 5);
    EXPECT_TRUE(capturer->requests().empty());
    EXPECT_EQ(service->cachedWindowID(), std::nullopt);
    EXPECT_EQ(log.countLinesContaining("Minimap-Capture Versuch"), 4);
    EXPECT_EQ(log.countLinesContaining("Versuch 4/5 fehlgeschlagen: JV-103 pid=42"), 1);

    // The window comes during the retries: the attempt after it finds it.
    windows->set({});
    int listed = 0;
    service->captureMinimap([](MinimapCaptureResult) {});
    settle();
    scheduler.advance(300ms);
    settle();
    listed = windows->listings();
    gameWindow(11, minimap::gameWindowFrame().image);
    scheduler.advance(300ms);
    settle();
    EXPECT_EQ(windows->listings(), listed + 1);
    EXPECT_EQ(service->cachedWindowID(), 11u);
    EXPECT_FALSE(service->isCapturing());
}

TEST_F(CaptureServiceTest, ASteadyLoopReusesTheWindowAndTheRectangleAndCapturesTheMinimap)
{
    const auto frame = minimap::gameWindowFrame();
    gameWindow(7, frame.image);
    const auto first = capture();
    ASSERT_TRUE(first.result.isSuccess());
    EXPECT_EQ(first.result.buffer->width, 512);
    EXPECT_EQ(first.result.buffer->height, 512);
    EXPECT_TRUE(SystemPermissions::screenCaptureConfirmed());
    // The search region, then the map inside the detected frame.
    const QRect search(1280 - 538, 720 - 302, 538, 302);
    EXPECT_EQ(capturer->requests(),
              (std::vector<FakeScreenCapturer::Request>{{7, search}, {7, frame.minimap}}));

    // Within 8 s: one capture of the minimap, no listing, no search.
    capturer->clearRequests();
    scheduler.advance(7900ms);
    ASSERT_TRUE(capture().result.isSuccess());
    EXPECT_EQ(capturer->requests(), (std::vector<FakeScreenCapturer::Request>{{7, frame.minimap}}));
    EXPECT_EQ(windows->listings(), 1);
    // 8 s after they were made, the list and the rectangle are made again.
    capturer->clearRequests();
    scheduler.advance(100ms);
    ASSERT_TRUE(capture().result.isSuccess());
    EXPECT_EQ(capturer->requests(),
              (std::vector<FakeScreenCapturer::Request>{{7, search}, {7, frame.minimap}}));
    EXPECT_EQ(windows->listings(), 2);
}

TEST_F(CaptureServiceTest, TheMinimapIsLocatedByItsFrameOrByTheExpectedSquare)
{
    // A uniform 1920 x 1080 window and scale 1.0: the search region, then the fallback.
    gameWindow(7, plainWindow({1920, 1080}));
    testsupport::LogCapture log;
    ASSERT_TRUE(capture().result.isSuccess());
    EXPECT_EQ(capturer->requests(), (std::vector<FakeScreenCapturer::Request>{
                                         {7, QRect(1114, 626, 806, 454)}, {7, QRect(1648, 808, 272, 272)}}));
    EXPECT_EQ(log.countLinesContaining("Minimap-Fallback Geometrie: 272×272"), 1);

    // The scale of game.cfg (clamped to 2.0) sets the expected side: 0.45 x 1080 = 486.
    folder.write("game.cfg", "[General]\nMinimapScale=3.0\n");
    service->resetCaches();
    capturer->clearRequests();
    ASSERT_TRUE(capture().result.isSuccess());
    EXPECT_EQ(capturer->requests().back(), (FakeScreenCapturer::Request{7, QRect(1434, 594, 486, 486)}));

    // A frame of side 300 in the corner: the map inside its insets.
    const auto frame = minimap::gameWindowFrame({1920, 1080}, 300);
    gameWindow(7, frame.image);
    service->resetCaches();
    capturer->clearRequests();
    ASSERT_TRUE(capture().result.isSuccess());
    const auto located = service->cachedMinimapWindowRect().value();
    EXPECT_NEAR(located.x(), 1620 + 15.9, 1e-6);
    EXPECT_NEAR(located.y(), 780 + 14.1, 1e-6);
    EXPECT_NEAR(located.width(), 271.2, 1e-6);
    EXPECT_NEAR(located.height(), 271.2, 1e-6);
    EXPECT_EQ(capturer->requests().back(), (FakeScreenCapturer::Request{7, QRect(1636, 794, 271, 271)}));
    EXPECT_EQ(log.countLinesContaining("Minimap erkannt: 271×271 → 512px"), 1);
}

TEST_F(CaptureServiceTest, AVanishedWindowIsWindowMissingWithTheCachesCleared)
{
    gameWindow(7, minimap::gameWindowFrame().image);
    ASSERT_TRUE(capture().result.isSuccess());
    ASSERT_EQ(service->cachedWindowID(), 7u);
    // Still listed and still the game's, but gone by the time it is read.
    capturer->failWith(ScreenCaptureError(ScreenCaptureError::Kind::windowGone, "X-Fehler 9 (BadDrawable) bei GetImage"));
    const auto outcome = capture();
    EXPECT_EQ(outcome.result.failure, MinimapCaptureFailure::windowMissing);
    EXPECT_EQ(outcome.result.detail, "X-Fehler 9 (BadDrawable) bei GetImage");
    EXPECT_EQ(outcome.took, 1200ms);
    EXPECT_EQ(service->cachedWindowID(), std::nullopt);
    EXPECT_FALSE(service->hasCachedWindowList());
    EXPECT_EQ(service->cachedMinimapWindowRect(), std::nullopt);

    // Any other error is captureFailed, retried, and leaves the caches.
    capturer->failWith(ScreenCaptureError(ScreenCaptureError::Kind::failed, "X-Fehler 8 (BadMatch) bei GetImage"));
    const auto failed = capture();
    EXPECT_EQ(failed.result.failure, MinimapCaptureFailure::captureFailed);
    EXPECT_EQ(failed.result.detail, "X-Fehler 8 (BadMatch) bei GetImage");
    EXPECT_EQ(service->cachedWindowID(), 7u);
    EXPECT_TRUE(service->hasCachedWindowList());

    // A picture that is empty is "analysis_capture=nil".
    capturer->failWith(std::nullopt);
    capturer->setWindow(7, gamePid, QImage());
    EXPECT_EQ(capture().result.detail, "analysis_capture=nil");
}

TEST_F(CaptureServiceTest, AnIdHandedToAnotherProcessIsNotCaptured)
{
    gameWindow(7, minimap::gameWindowFrame().image);
    ASSERT_TRUE(capture().result.isSuccess());
    // The game's window went and the server gave its id to another client; the list from
    // a moment ago still shows it as the game's, the game's new window is 9.
    capturer->setWindow(7, otherPid, plainWindow({1280, 720}));
    capturer->setWindow(9, gamePid, minimap::gameWindowFrame().image);
    windows->set({{9, gamePid, QRect(0, 0, 1280, 720), true}, {7, otherPid, QRect(0, 0, 1280, 720), true}});
    capturer->clearRequests();
    const auto outcome = capture();
    EXPECT_TRUE(outcome.result.isSuccess());
    EXPECT_FALSE(capturer->captured(7));
    EXPECT_EQ(service->cachedWindowID(), 9u);
    EXPECT_EQ(outcome.took, 300ms);
}

TEST_F(CaptureServiceTest, ARefusedCaptureIsRetriedUntilConfirmedAndCarriesTheDiagnostics)
{
    gameWindow(7, minimap::gameWindowFrame().image);
    capturer->failWith(ScreenCaptureError(ScreenCaptureError::Kind::permissionDenied, "Aufnahme abgelehnt (-3801)"));
    const auto outcome = capture();
    EXPECT_EQ(outcome.result.failure, MinimapCaptureFailure::screenCaptureDenied);
    EXPECT_EQ(outcome.result.detail, "Aufnahme abgelehnt (-3801) | preflight=false adhoc=1 bundle=/opt/lumarok");
    EXPECT_EQ(outcome.took, 1200ms);
    EXPECT_EQ(service->cachedWindowID(), std::nullopt);
    EXPECT_FALSE(service->hasCachedWindowList());
    EXPECT_EQ(service->cachedMinimapWindowRect(), std::nullopt);

    // Once a capture worked, a refusal is an ordinary failure.
    SystemPermissions::confirmScreenCapture();
    EXPECT_EQ(capture().result.failure, MinimapCaptureFailure::captureFailed);
}

TEST_F(CaptureServiceTest, CachesResetDuringAnAttemptStayEmpty)
{
    gameWindow(7, minimap::gameWindowFrame().image);
    hubtest::Gate gate;
    capturer->holdAt(&gate);
    std::optional<MinimapCaptureResult> result;
    service->captureMinimap([&](MinimapCaptureResult value) { result = std::move(value); });
    gate.waitUntilHeld(1);
    // Jungle vision stops and starts again while the attempt reads the window.
    service->resetCaches();
    capturer->holdAt(nullptr);
    gate.open();
    settle();
    ASSERT_TRUE(result);
    EXPECT_EQ(service->cachedWindowID(), std::nullopt);
    EXPECT_FALSE(service->hasCachedWindowList());
    EXPECT_EQ(service->cachedMinimapWindowRect(), std::nullopt);
}

TEST_F(CaptureServiceTest, ACancelledCaptureGivesNoResultAndNoFurtherAttempt)
{
    game->setGameRunning(true);
    bool called = false;
    service->captureMinimap([&](MinimapCaptureResult) { called = true; });
    settle();
    ASSERT_TRUE(service->isCapturing()); // waiting for the second attempt
    service->cancelCapture();
    scheduler.advance(2s);
    settle();
    EXPECT_FALSE(called);
    EXPECT_EQ(windows->listings(), 1);
}
