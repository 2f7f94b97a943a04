// The window list and the game window locator on the test process's own X server, over
// windows the test creates (TestWindows), whose root properties stand in for a window
// manager.

#include <cstring>
#include <vector>

#include <QGuiApplication>
#include <QScreen>
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include "app/overlay/GameWindowLocator.h"
#include "app/platform/linux/XcbWindowList.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestXWindows.h"

using namespace lumarok;

namespace {

// These owner ids are only given to test windows and then asked for. No process is started under
// them, so what matters is that the two differ.
constexpr std::int32_t gamePid = 4242;
// The log test expects this number written out in a message ("PID 77"), so a change here needs one
// there as well.
constexpr std::int32_t otherPid = 77;

using testsupport::TestWindows;

// The listed windows that the test created, in list order.
std::vector<WindowInfo> ours(const std::vector<WindowInfo>& listed, const std::vector<std::uint32_t>& created)
{
    std::vector<WindowInfo> out;
    // Goes through the listing and not through the created ids, so a wrong stacking order survives
    // the filter and fails the comparison.
    for (const auto& window : listed)
        if (std::find(created.begin(), created.end(), window.id) != created.end())
            out.push_back(window);
    return out;
}

} // namespace

TEST(XcbWindowList, ListsWindowsFrontToBackWithOwnerBoundsAndMapState)
{
    TestWindows x;
    XcbWindowList list;
    ASSERT_TRUE(list.isConnected());
    // The specs run from front to back, so ids[0] is the frontmost window. The second has no owner
    // and the third is left unmapped; both must still be listed, with an empty owner and a false
    // map state.
    const auto ids = x.stack({{10, 20, 300, 200, gamePid}, {0, 0, 640, 480, std::nullopt}, {5, 6, 400, 300, otherPid, false}});
    const std::vector<WindowInfo> expected{{ids[0], gamePid, QRect(10, 20, 300, 200), true},
                                           {ids[1], std::nullopt, QRect(0, 0, 640, 480), true},
                                           {ids[2], otherPid, QRect(5, 6, 400, 300), false}};
    // From the window manager's stacking list.
    EXPECT_EQ(list.windows(), expected);

    // Without it, the root's children in their stacking order.
    x.setRootWindows("_NET_CLIENT_LIST_STACKING", std::nullopt);
    // Read from the root's children, the listing may also hold windows this test did not create,
    // so only its own are compared.
    EXPECT_EQ(ours(list.windows(), ids), expected);

    // A listed window that is gone is left out.
    x.setRootWindows("_NET_CLIENT_LIST_STACKING", std::vector<std::uint32_t>{ids[1], 0x7ffffff, ids[0]});
    // The property runs from bottom to top and the result from front to back: ids[1], then ids[0]
    // in the property comes out as ids[0], ids[1]. The id between them belongs to no window, and
    // ids[2] is absent because the property no longer names it.
    EXPECT_EQ(list.windows(), (std::vector<WindowInfo>{expected[0], expected[1]}));
}

TEST(XcbWindowList, ActiveWindowPidFromTheWindowManagerElseTheFocus)
{
    TestWindows x;
    XcbWindowList list;
    const auto ids = x.stack({{0, 0, 300, 300, gamePid}, {0, 0, 300, 300, otherPid}});
    x.focus(ids[1]);
    // No active window has been set on the root yet, so the answer comes from the input focus.
    EXPECT_EQ(list.activeWindowPid(), otherPid);
    x.setRootWindows("_NET_ACTIVE_WINDOW", std::vector<std::uint32_t>{ids[0]});
    // The focus is still on ids[1]; getting the owner of ids[0] shows that the root property goes
    // before the focus.
    EXPECT_EQ(list.activeWindowPid(), gamePid);
}

TEST(GameWindowLocator, TheLargestViewableWindowOfTheGameAbove200By200)
{
    using Spec = TestWindows::Spec;
    struct Case {
        const char* what;
        std::vector<Spec> frontToBack;
        // An index into frontToBack, or empty where no window may be found.
        std::optional<std::size_t> expected;
    };
    // The size limit applies before areas are compared: 200 x 900 covers 180000 pixels and 201 x
    // 201 only 40401, yet the second wins because 200 is not above the limit. In the row with
    // equal areas, 600 x 400 and 400 x 600 both give 240000, so the stacking order decides.
    const Case cases[] = {
        {"the larger window behind wins", {{50, 60, 800, 600, gamePid}, {0, 0, 1920, 1080, gamePid}}, 1},
        {"the larger window in front wins", {{0, 0, 1920, 1080, gamePid}, {50, 60, 800, 600, gamePid}}, 0},
        {"equal areas: the front one", {{10, 10, 600, 400, gamePid}, {700, 10, 400, 600, gamePid}}, 0},
        {"200 wide is too small", {{0, 0, 200, 900, gamePid}, {10, 10, 201, 201, gamePid}}, 1},
        {"200 high is too small", {{0, 0, 900, 200, gamePid}}, std::nullopt},
        {"an unmapped window is ignored", {{0, 0, 1920, 1080, gamePid, false}, {100, 50, 800, 600, gamePid}}, 1},
        {"windows of other processes and without owner are ignored",
         {{0, 0, 1920, 1080, otherPid}, {0, 0, 1600, 900, std::nullopt}, {100, 50, 800, 600, gamePid}}, 2},
        {"no window of the game", {{0, 0, 800, 600, otherPid}}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TestWindows x;
        x.stack(c.frontToBack);
        GameWindowLocator locator(std::make_shared<XcbWindowList>());
        const auto frame = locator.locate(gamePid);
        // Stops the test when just one side is empty, so the expected index below is read only
        // where there is one.
        ASSERT_EQ(frame.has_value(), c.expected.has_value());
        if (!frame)
            continue;
        const auto& spec = c.frontToBack[*c.expected];
        EXPECT_EQ(frame->rect, QRect(spec.x, spec.y, spec.width, spec.height));
        EXPECT_EQ(frame->screen, QGuiApplication::primaryScreen());
        EXPECT_EQ(frame->windowLayer, 0);
    }
}

TEST(GameWindowLocator, TheScreenIsTheFirstThatShowsTheWindowElseThePrimary)
{
    TestWindows x;
    x.stack({{2000, 100, 800, 600, gamePid}});
    QScreen* real = QGuiApplication::primaryScreen();
    ASSERT_NE(real, nullptr);
    // The window starts at x = 2000, beyond the real screen's last column 1919, so the outcome of
    // each row depends on the screens passed in.
    EXPECT_EQ(GameWindowLocator::applicationScreens().all.front().geometry, QRect(0, 0, 1920, 1080));
    // Two screens side by side (the second stands in, it is never dereferenced).
    auto* right = reinterpret_cast<QScreen*>(&x);
    struct Case {
        const char* what;
        GameWindowLocator::Screens screens;
        std::optional<QScreen*> expected;
    };
    // The window covers x from 2000 to 2799. In the second row it lies wholly on the first screen
    // (1500 to 3419) and partly on the second (0 to 2199); the first in the list is expected
    // although the other is the primary. In the last two rows the one listed screen ends at 1919,
    // so only the primary can answer.
    const Case cases[] = {
        {"the screen it lies on", {{{real, {0, 0, 1920, 1080}}, {right, {1920, 0, 1920, 1080}}}, {{real, {0, 0, 1920, 1080}}}}, right},
        {"the first of two that it touches",
         {{{right, {1500, 0, 1920, 1080}}, {real, {0, 0, 2200, 1080}}}, {{real, {0, 0, 2200, 1080}}}}, right},
        {"on none: the primary", {{{right, {0, 0, 1920, 1080}}}, {{real, {0, 0, 1920, 1080}}}}, real},
        {"on none and no primary: no frame", {{{right, {0, 0, 1920, 1080}}}, std::nullopt}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        GameWindowLocator locator(std::make_shared<XcbWindowList>(), [&] { return c.screens; });
        const auto frame = locator.locate(gamePid);
        ASSERT_EQ(frame.has_value(), c.expected.has_value());
        if (frame) {
            EXPECT_EQ(frame->screen, *c.expected);
        }
    }
}

TEST(GameWindowLocator, LogsOnlyWhenTheOutcomeChanges)
{
    testsupport::LogCapture log;
    TestWindows x;
    x.stack({{100, 50, 800, 600, gamePid}});
    GameWindowLocator locator(std::make_shared<XcbWindowList>());
    // Counts lines, not occurrences: a line adds one however often it holds the text.
    const auto lines = [&](const std::string& text) {
        int count = 0;
        for (const auto& line : log.lines())
            count += line.find(text) != std::string::npos;
        return count;
    };
    for (int i = 0; i < 10; ++i)
        ASSERT_TRUE(locator.locate(gamePid));
    EXPECT_EQ(lines("Ingame-Fenster: (100, 50, 800, 600), layer=0"), 1);
    EXPECT_EQ(locator.lastReportedFound(), true);

    EXPECT_FALSE(locator.locate(otherPid));
    EXPECT_FALSE(locator.locate(otherPid));
    EXPECT_EQ(lines("Kein Ingame-Fenster für PID 77 gefunden"), 1);
    // The same frame as at the start is logged again, because the outcome just before it was a
    // miss. The text with the colon does not match the line about the missing window, so the count
    // is 2.
    EXPECT_TRUE(locator.locate(gamePid));
    EXPECT_EQ(lines("Ingame-Fenster: "), 2);
}
