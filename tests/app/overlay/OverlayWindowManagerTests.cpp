// The overlay window manager's panel policy over a recording panel host, a window list and
// process table the test sets, on virtual time.

#include <gtest/gtest.h>

#include "app/overlay/OverlayWindowManager.h"
#include "tests/app/hub/HubTestFixture.h"
#include "tests/support/FakeOverlay.h"
#include "tests/support/LogCapture.h"

using namespace hubtest;
using testsupport::FakeGameMonitor;
using testsupport::FakePanelHost;
using testsupport::FakeWindowList;

namespace {

constexpr std::int32_t gamePid = 42; // FakeApplications' game client

// Pins the frame and level rules as pure functions, without a manager; later tests use
// overlayPanelFrame for their expected values.
TEST(OverlayPanelFrame, FollowsTheGameWindowOrTheScreen)
{
    using M = OverlayDisplayMode;
    struct Row {
        M mode;
        std::optional<QRectF> game;
        std::optional<QRectF> screen;
        QRect expected;
    };
    // The game window wins over the screen, and with neither the area is 1440 by 900. The band is
    // at most 860 wide and centred: (1440 - 860) / 2 = 290. On a screen it keeps 48 free above and
    // below, 900 - 96 = 804; in a game window 16 on each side, so 600 by 400 gives 568 by 368. A
    // window 140 high would leave 108, which is raised to 120.
    const std::vector<Row> rows{
        {M::fullscreen, std::nullopt, std::nullopt, {0, 0, 1440, 900}},
        {M::borderless, std::nullopt, std::nullopt, {290, 48, 860, 804}},
        {M::fullscreen, std::nullopt, QRectF(0, 0, 1920, 1080), {0, 0, 1920, 1080}},
        {M::borderless, std::nullopt, QRectF(1920, 0, 1920, 1080), {2450, 48, 860, 984}},
        {M::fullscreen, QRectF(0, 0, 1920, 1080), std::nullopt, {0, 0, 1920, 1080}},
        {M::borderless, QRectF(0, 0, 1920, 1080), std::nullopt, {530, 16, 860, 1048}},
        {M::borderless, QRectF(100, 0, 600, 400), QRectF(0, 0, 1920, 1080), {116, 16, 568, 368}},
        // A band at least 120 high.
        {M::borderless, QRectF(0, 0, 400, 140), std::nullopt, {16, 16, 368, 120}},
        {M::fullscreen, QRectF(100, 50, 600, 400), QRectF(0, 0, 1920, 1080), {100, 50, 600, 400}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << toString(row.mode) << " game " << row.game.has_value() << " screen "
                                        << row.screen.has_value());
        EXPECT_EQ(overlayPanelFrame(row.mode, row.game, row.screen), row.expected);
    }
    // X11 has no levels: the rule stays for the log.
    EXPECT_EQ(overlayPanelLevel(std::nullopt), 1500);
    // 1500 is the floor, used for an unknown level and for 0 alike; a game at 1600 gets a panel
    // one above it.
    EXPECT_EQ(overlayPanelLevel(0), 1500);
    EXPECT_EQ(overlayPanelLevel(1600), 1601);
}

// Drives a real window manager over fakes. The coordinator has a fake window manager of its own,
// so only the tests' direct calls reach the one under test.
class OverlayWindowManagerTest : public VirtualTimeTest {
protected:
    OverlayWindowManagerTest() : VirtualTimeTest(2)
    {
        OverlayWindowManager::Collaborators c;
        auto hostOwned = std::make_unique<FakePanelHost>();
        // Kept as a plain pointer before ownership moves to the manager; it is valid only as long
        // as the manager lives.
        host = hostOwned.get();
        c.host = std::move(hostOwned);
        c.applications = applications;
        c.windows = windows;
        // Both screen callbacks read the fixture's members when called, so a test can change the
        // screens after the manager is built.
        c.mainScreen = [this] { return screen; };
        c.screens = [this] { return screens; };
        c.scheduler = &scheduler;
        c.runner = &runner;
        manager = std::make_unique<OverlayWindowManager>(std::move(c));

        OverlayCoordinator::Collaborators oc;
        oc.windowManager = std::make_unique<testsupport::FakeWindowManager>();
        oc.layoutStore = std::make_shared<testsupport::MemoryLayoutStore>();
        oc.hotkeyService = std::make_shared<testsupport::FakeOverlayHotkeyService>();
        oc.gameMonitor = std::make_shared<FakeGameMonitor>();
        oc.preferencesStore = std::make_shared<testsupport::MemoryPreferences>();
        oc.scheduler = &scheduler;
        coordinator = std::make_unique<OverlayCoordinator>(std::move(oc), nullptr);
    }
    ~OverlayWindowManagerTest() override
    {
        // The manager goes first, then the runner finishes its work and the posted events are
        // delivered, all while the fakes and the base fixture still exist. After the reset, host
        // must not be used.
        manager.reset();
        runner.waitForDone();
        QCoreApplication::processEvents();
    }

    // The game client runs with its window at `rect`; `front`: it has the focus.
    void game(std::optional<QRect> rect, bool front = true)
    {
        // No rectangle means no game at all: process not running and window list empty. The
        // process and its window change together here, so a test cannot leave one without the
        // other.
        applications->setGameRunning(rect.has_value());
        windows->list.clear();
        if (rect)
            windows->list.push_back({7, gamePid, *rect, true});
        // Without focus another process, 1, is active rather than none, which is the case of a
        // user switching to a different application.
        windows->active = rect && front ? std::optional<std::int32_t>(gamePid) : std::optional<std::int32_t>(1);
    }
    void present(OverlayDisplayMode mode)
    {
        // Has to come before present, because the manager is handed only the coordinator and gets
        // the mode from it.
        coordinator->launchOverlay(mode); // sets the display mode; the fake manager shows nothing
        manager->present(*coordinator, nullptr);
        settle();
    }
    // Moves virtual time by one timer interval, so each call stands for one keep-on-top tick.
    void tick() { advance(OverlayWindowManager::keepOnTopInterval); }

    std::shared_ptr<FakeApplications> applications = std::make_shared<FakeApplications>();
    std::shared_ptr<FakeWindowList> windows = std::make_shared<FakeWindowList>();
    std::optional<QRectF> screen;
    // One screen large enough for the game windows that the tests use without setting screens of
    // their own. No ratio is given, and device and logical pixels come out the same.
    GameWindowLocator::Screens screens{{{nullptr, QRect(0, 0, 3840, 2160)}}, std::nullopt};
    FakePanelHost* host = nullptr;
    std::unique_ptr<OverlayWindowManager> manager;
    std::unique_ptr<OverlayCoordinator> coordinator;
};

TEST_F(OverlayWindowManagerTest, ThePanelCoversTheGameWindowOrTheScreenWithinATick)
{
    using M = OverlayDisplayMode;
    struct Row {
        M mode;
        std::optional<QRect> game;
        std::optional<QRectF> screen;
        QRect expected;
    };
    // The same rules as for the plain function, now through the manager. For the 2560 by 1440
    // screen the band starts at (2560 - 860) / 2 = 850 and is 1440 - 96 = 1344 high.
    const std::vector<Row> rows{
        {M::fullscreen, std::nullopt, std::nullopt, {0, 0, 1440, 900}},
        {M::borderless, std::nullopt, std::nullopt, {290, 48, 860, 804}},
        {M::fullscreen, std::nullopt, QRectF(0, 0, 2560, 1440), {0, 0, 2560, 1440}},
        {M::borderless, std::nullopt, QRectF(0, 0, 2560, 1440), {850, 48, 860, 1344}},
        {M::fullscreen, QRect(0, 0, 1920, 1080), std::nullopt, {0, 0, 1920, 1080}},
        {M::borderless, QRect(0, 0, 1920, 1080), std::nullopt, {530, 16, 860, 1048}},
        {M::borderless, QRect(100, 0, 600, 400), QRectF(0, 0, 2560, 1440), {116, 16, 568, 368}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << toString(row.mode) << " game " << row.game.has_value());
        game(row.game);
        screen = row.screen;
        // A game that starts is found by the next scan of the process table.
        advance(GameProcessLookup::scanInterval);
        present(row.mode);
        // The game window moves: the next tick follows it.
        if (row.game)
            game(row.game->translated(10, 10));
        tick();
        // The margins are relative to the game window, so moving it by 10, 10 moves the expected
        // frame by the same amount and leaves its size alone.
        EXPECT_EQ(host->frame(), row.game ? row.expected.translated(10, 10) : row.expected);
        // Shown where the game is in front, faded where it is not (no game, no front).
        EXPECT_EQ(host->alpha(), row.game ? 1.0 : 0.0);
        EXPECT_TRUE(manager->isKeepOnTopTimerRunning());
        // Takes the panel down so that the next row is presented from scratch, not moved from this
        // row's frame.
        manager->hide();
    }
}

// Guards against a panel that flashes up on the whole screen and jumps to the game window one tick
// later.
TEST_F(OverlayWindowManagerTest, TheFirstFrameOfAStartAlreadyCoversTheGameWindow)
{
    using M = OverlayDisplayMode;
    // Larger than the game window and set on purpose: a first frame taken from the screen would
    // differ from the expected one in both modes.
    screen = QRectF(0, 0, 2560, 1440);
    const QRect gameRect(100, 50, 1600, 900);
    for (const M mode : {M::fullscreen, M::borderless}) {
        for (const bool front : {true, false}) {
            SCOPED_TRACE(testing::Message() << toString(mode) << " front " << front);
            // A new manager: no read of the process table has answered before this start.
            OverlayWindowManager::Collaborators c;
            auto hostOwned = std::make_unique<FakePanelHost>();
            // Looks into this pass's own host, which startingManager owns; the fixture's host
            // belongs to the other manager and sees nothing of this.
            FakePanelHost* fresh = hostOwned.get();
            c.host = std::move(hostOwned);
            c.applications = applications;
            c.windows = windows;
            c.mainScreen = [this] { return screen; };
            c.screens = [this] { return screens; };
            c.scheduler = &scheduler;
            c.runner = &runner;
            OverlayWindowManager startingManager(std::move(c));
            game(gameRect, front);
            coordinator->launchOverlay(mode);
            settle();
            startingManager.present(*coordinator, nullptr);
            settle(); // the process table answers; no tick has run
            // A single create, together with firstShown, shows that the panel did not first appear
            // somewhere else and get corrected.
            ASSERT_EQ(fresh->creates, 1);
            ASSERT_TRUE(fresh->firstShown);
            EXPECT_EQ(fresh->firstShown->frame, overlayPanelFrame(mode, QRectF(gameRect), screen));
            EXPECT_EQ(fresh->firstShown->alpha, front ? 1.0 : 0.0);

            // A hide before the process table answers drops the presentation.
            startingManager.hide();
            startingManager.present(*coordinator, nullptr);
            startingManager.hide();
            settle();
            // Still the one panel of the first present. The answer arriving in settle must find
            // the second presentation cancelled and neither create a panel nor start the timer.
            EXPECT_EQ(fresh->creates, 1);
            EXPECT_FALSE(fresh->exists());
            EXPECT_FALSE(startingManager.isKeepOnTopTimerRunning());
            // Work still on the runner ends before startingManager leaves scope with this pass.
            runner.waitForDone();
        }
    }
}

TEST_F(OverlayWindowManagerTest, AGameOnAScreenOfAnotherScaleIsCoveredWhereQtPlacesIt)
{
    // Screens as Qt keeps them on X11: each at its native top-left, its size in device
    // pixels; a screen of ratio 2 shows its logical pixels from its own origin.
    using S = GameWindowLocator::Screen;
    const S plainLeft{nullptr, QRect(0, 0, 1920, 1080), 1};
    const S sharpRight{nullptr, QRect(1920, 0, 3840, 2160), 2};
    const S sharpLeft{nullptr, QRect(0, 0, 3840, 2160), 2};
    const S plainRight{nullptr, QRect(3840, 0, 1920, 1080), 1};
    const S sharpBelow{nullptr, QRect(0, 1080, 3840, 2160), 2};
    struct Row {
        const char* what;
        std::vector<S> screens;
        QRect gameDevicePixels;
        QRect expected; // the fullscreen panel, logical pixels
    };
    // On a ratio 2 screen only the distance from the screen's origin is halved, not the origin
    // itself: x 2120 on the screen at 1920 becomes 1920 + 200 / 2 = 2020, and y 1180 on the one at
    // 1080 becomes 1080 + 100 / 2 = 1130. Sizes are halved too, 3200 by 1800 to 1600 by 900. On a
    // ratio 1 screen nothing changes, even beside a sharp primary one.
    const std::vector<Row> rows{
        {"ratio 1 primary, game on it", {plainLeft, sharpRight}, {100, 100, 1600, 900}, {100, 100, 1600, 900}},
        {"ratio 2 beside, game on it", {plainLeft, sharpRight}, {2120, 100, 3200, 1800}, {2020, 50, 1600, 900}},
        {"ratio 2 primary, game on it", {sharpLeft, plainRight}, {200, 100, 3200, 1800}, {100, 50, 1600, 900}},
        {"ratio 1 beside a ratio 2 primary, game on it", {sharpLeft, plainRight}, {3940, 100, 1600, 900},
         {3940, 100, 1600, 900}},
        {"ratio 2 below, game on it", {plainLeft, sharpBelow}, {200, 1180, 3200, 1800}, {100, 1130, 1600, 900}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        // The first screen of each row also serves as the primary one, so the order in the row
        // matters.
        screens = GameWindowLocator::Screens{row.screens, row.screens.front()};
        game(row.gameDevicePixels);
        present(OverlayDisplayMode::fullscreen);
        EXPECT_EQ(host->frame(), row.expected);
        tick();
        // Checked again after a tick, since a tick that converted differently from present would
        // make the panel jump.
        EXPECT_EQ(host->frame(), row.expected);
        manager->hide();
    }
}

// Two misses are tolerated so that a brief change of focus does not make the overlay flicker;
// coming back needs no such delay.
TEST_F(OverlayWindowManagerTest, PlayModeFadesOnTheThirdMissAndReturnsOnTheFirstHit)
{
    game(QRect(0, 0, 1920, 1080));
    present(OverlayDisplayMode::fullscreen);
    tick();
    ASSERT_EQ(host->alpha(), 1.0);

    // Another application comes to the front; the game window moves meanwhile.
    game(QRect(10, 10, 1600, 900), false);
    tick();
    EXPECT_EQ(host->alpha(), 1.0);
    EXPECT_EQ(host->frame(), QRect(10, 10, 1600, 900));
    game(QRect(20, 20, 1600, 900), false);
    tick();
    EXPECT_EQ(host->alpha(), 1.0);
    EXPECT_EQ(host->frame(), QRect(20, 20, 1600, 900));
    game(QRect(30, 30, 1600, 900), false);
    tick();
    EXPECT_EQ(host->alpha(), 0.0);
    EXPECT_EQ(manager->gameWindowMissCount(), 3);
    // The window is already at 30, 30, but the panel keeps the place of the second miss: the tick
    // that fades no longer moves it.
    EXPECT_EQ(host->frame(), QRect(20, 20, 1600, 900)) << "a faded tick follows nothing";
    tick();
    EXPECT_EQ(host->alpha(), 0.0);

    // The game is in front again: visible at the first tick.
    game(QRect(30, 30, 1600, 900), true);
    tick();
    EXPECT_EQ(host->alpha(), 1.0);
    EXPECT_EQ(manager->gameWindowMissCount(), 0);
    // The tick that makes the panel visible also catches up with the move it skipped while faded.
    EXPECT_EQ(host->frame(), QRect(30, 30, 1600, 900));

    // Presenting while another application is in front starts faded.
    game(QRect(30, 30, 1600, 900), false);
    settle();
    present(OverlayDisplayMode::fullscreen);
    // A new presentation does not wait for three misses: with the game in the background it is
    // faded at once.
    EXPECT_EQ(host->alpha(), 0.0);
}

TEST_F(OverlayWindowManagerTest, EditModeNeverFadesAndTakesTheMouse)
{
    // The game is in the background from the start, the situation that fades the panel in play
    // mode.
    game(QRect(0, 0, 1920, 1080), false);
    present(OverlayDisplayMode::fullscreen);
    EXPECT_FALSE(host->takesMouse);
    manager->setInteractionMode(OverlayInteractionMode::edit);
    EXPECT_TRUE(host->takesMouse);
    EXPECT_TRUE(host->editing);
    // Five ticks go past the three misses that would fade it in play mode. The count has to stay 0
    // as well, or leaving edit mode could fade the panel early.
    for (int i = 0; i < 5; ++i) {
        tick();
        EXPECT_EQ(host->alpha(), 1.0);
        EXPECT_EQ(manager->gameWindowMissCount(), 0);
    }

    // Back in play mode the held key takes the mouse until released or play is set again.
    manager->setInteractionMode(OverlayInteractionMode::play);
    EXPECT_FALSE(host->takesMouse);
    manager->setInteractHeld(true);
    EXPECT_TRUE(host->takesMouse);
    EXPECT_FALSE(host->editing);
    // The mode is play already, yet setting it again has to release the held key. Skipping the
    // call for an unchanged mode would leave the panel holding the mouse.
    manager->setInteractionMode(OverlayInteractionMode::play);
    EXPECT_FALSE(manager->currentInteractHeld());
    EXPECT_FALSE(host->takesMouse);
}

TEST_F(OverlayWindowManagerTest, AnUnmovedGameWindowSetsNoFrameAndHiddenOrGoneTicksDoNothing)
{
    game(QRect(0, 0, 1920, 1080));
    present(OverlayDisplayMode::borderless);
    tick();
    // Counted after present and one tick, so the frames set while the panel came up are left out
    // of the comparison.
    const int sets = host->frameSets;
    const int fronts = host->ordersFront;
    for (int i = 0; i < 4; ++i)
        tick();
    EXPECT_EQ(host->frameSets, sets);
    // Raising is not tied to a move: the panel has to stay on top even when the game window stands
    // still.
    EXPECT_EQ(host->ordersFront, fronts + 4) << "raised every tick";

    manager->setContentHidden(true);
    EXPECT_FALSE(host->visible);
    game(QRect(5, 5, 800, 600));
    tick();
    EXPECT_FALSE(host->visible);
    // The game window did move here, so an unchanged count shows that a tick with hidden content
    // neither follows it nor shows the panel again.
    EXPECT_EQ(host->frameSets, sets);
    manager->setContentHidden(false);
    // Visible as soon as the content is shown again, without waiting for a tick.
    EXPECT_TRUE(host->visible);

    manager->hide();
    EXPECT_FALSE(host->exists());
    EXPECT_FALSE(manager->isKeepOnTopTimerRunning());
    const int frontsAfterHide = host->ordersFront;
    // Called directly because the timer is stopped. A tick after hide must cope with there being
    // no panel.
    manager->keepOnTopTick();
    EXPECT_EQ(host->ordersFront, frontsAfterHide);
}

TEST_F(OverlayWindowManagerTest, PresentingHandsTheCoordinatorAndLogsWithoutAHub)
{
    // Created before present, so that the lines logged while presenting are in its text.
    testsupport::LogCapture log;
    game(std::nullopt);
    present(OverlayDisplayMode::borderless);
    EXPECT_EQ(host->creates, 1);
    ASSERT_EQ(host->lastContent.contextProperties.size(), 2u);
    EXPECT_EQ(host->lastContent.contextProperties[0].second, coordinator.get());
    // The hub's property is still handed over, as null, which keeps the count at two when there is
    // no hub.
    EXPECT_EQ(host->lastContent.contextProperties[1].second, nullptr);
    EXPECT_NE(log.text().find("Overlay ohne RiotGameDataCoordinator – Live-Widgets ohne Daten"), std::string::npos);
    // With neither game nor screen this is the band on the 1440 by 900 fallback at the floor
    // level, and the missing game level is logged as -1.
    EXPECT_NE(log.text().find("Overlay frame=(290, 48, 860, 804) level=1500 gameLayer=-1"), std::string::npos);
    EXPECT_NE(log.text().find("Overlay interaction: play"), std::string::npos);
}

} // namespace
