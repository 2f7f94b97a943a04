// The overlay panel on the test process's own X server, over a test window that stands in
// for the game: with and without a compositing manager (an owner of _NET_WM_CM_S0, which
// the test takes itself), the panel covers and follows the game window, stays above it,
// lets clicks through in play mode and takes them in edit mode and while the hold key is
// held.

#include <cstring>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegion>
#include <gtest/gtest.h>
#include <xcb/shape.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include "app/core/async/ManualScheduler.h"
#include "app/overlay/OverlayCoordinator.h"
#include "app/platform/linux/QuickOverlayPanelHost.h"
#include "app/platform/linux/XcbWindowList.h"
#include "tests/support/FakeOverlay.h"
#include "tests/support/QmlSceneFixture.h"

using namespace lumarok;
using namespace std::chrono_literals;

namespace {

constexpr std::int32_t gamePid = 4242;

// How long the test waits for the X server and the panel: enough for the first edit-mode
// frame of a 1280 x 720 panel drawn by the software renderer of a machine whose every
// core is busy (seconds there); every wait ends as soon as what it waits for is there.
constexpr int serverLimitMs = 30000;

QString describe(const QRegion& region)
{
    if (region.isEmpty())
        return QStringLiteral("nowhere");
    QStringList rects;
    for (const QRect& r : region)
        rects << QStringLiteral("(%1, %2, %3 x %4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    return rects.join(QStringLiteral(" + "));
}

class GameProcess final : public RunningApplicationList {
public:
    std::vector<RunningApplication> runningApplications() const override
    {
        return {{gamePid, std::string("C:/Riot Games/League of Legends/Game/League of Legends.exe"), std::nullopt,
                 "League of Legends.exe", {}}};
    }
};

// The game's window, a compositing manager's selection, and clicks, on a connection of
// the test's own.
class XSide {
public:
    XSide() : connection(xcb_connect(nullptr, nullptr))
    {
        root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    }
    ~XSide()
    {
        for (const auto window : windows)
            xcb_destroy_window(connection, window);
        sync();
        xcb_disconnect(connection);
    }

    xcb_window_t createGame(const QRect& r)
    {
        const xcb_window_t window = create(r, XCB_EVENT_MASK_BUTTON_PRESS);
        const auto pid = static_cast<std::uint32_t>(gamePid);
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, atom("_NET_WM_PID"), XCB_ATOM_CARDINAL, 32, 1,
                            &pid);
        xcb_map_window(connection, window);
        xcb_set_input_focus(connection, XCB_INPUT_FOCUS_POINTER_ROOT, window, XCB_CURRENT_TIME);
        sync();
        return window;
    }
    // Takes _NET_WM_CM_S0, as a compositing manager does.
    void ownCompositingSelection()
    {
        const xcb_window_t owner = create(QRect(0, 0, 1, 1), 0);
        xcb_set_selection_owner(connection, owner, atom("_NET_WM_CM_S0"), XCB_CURRENT_TIME);
        sync();
    }
    void move(xcb_window_t window, const QRect& r)
    {
        const std::uint32_t values[] = {static_cast<std::uint32_t>(r.x()), static_cast<std::uint32_t>(r.y()),
                                        static_cast<std::uint32_t>(r.width()), static_cast<std::uint32_t>(r.height())};
        xcb_configure_window(connection, window,
                             XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH
                                 | XCB_CONFIG_WINDOW_HEIGHT,
                             values);
        sync();
    }
    void raise(xcb_window_t window)
    {
        const std::uint32_t above = XCB_STACK_MODE_ABOVE;
        xcb_configure_window(connection, window, XCB_CONFIG_WINDOW_STACK_MODE, &above);
        sync();
    }
    // Whether `upper` is stacked above `lower` among the root's children.
    bool isAbove(xcb_window_t upper, xcb_window_t lower)
    {
        auto* tree = xcb_query_tree_reply(connection, xcb_query_tree(connection, root), nullptr);
        const xcb_window_t* children = xcb_query_tree_children(tree);
        int upperAt = -1, lowerAt = -1;
        for (int i = 0; i < xcb_query_tree_children_length(tree); ++i) {
            if (children[i] == upper)
                upperAt = i;
            if (children[i] == lower)
                lowerAt = i;
        }
        std::free(tree);
        return upperAt > lowerAt && lowerAt >= 0;
    }
    void click(const QPoint& at)
    {
        xcb_test_fake_input(connection, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, root, static_cast<std::int16_t>(at.x()),
                            static_cast<std::int16_t>(at.y()), 0);
        xcb_test_fake_input(connection, XCB_BUTTON_PRESS, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_test_fake_input(connection, XCB_BUTTON_RELEASE, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        sync();
    }
    // What the server has of a window: its place, whether it is mapped, and where it takes
    // the pointer (its input shape cut by its bounding shape, read through SHAPE), in the
    // window's coordinates.
    struct ServerWindow {
        QRect geometry;
        bool viewable = false;
        QRegion input;
    };
    ServerWindow serverWindow(xcb_window_t window)
    {
        ServerWindow seen;
        if (auto* geometry = xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr)) {
            seen.geometry = QRect(geometry->x, geometry->y, geometry->width, geometry->height);
            std::free(geometry);
        }
        if (auto* attributes =
                xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, window), nullptr)) {
            seen.viewable = attributes->map_state == XCB_MAP_STATE_VIEWABLE;
            std::free(attributes);
        }
        seen.input = shape(window, XCB_SHAPE_SK_INPUT) & shape(window, XCB_SHAPE_SK_BOUNDING);
        return seen;
    }
    // Button presses the game window received since the last call.
    int gamePresses()
    {
        int presses = 0;
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
            if ((event->response_type & 0x7f) == XCB_BUTTON_PRESS)
                ++presses;
            std::free(event);
        }
        return presses;
    }
    void sync() { std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr)); }

    xcb_connection_t* connection;
    xcb_window_t root;
    std::vector<xcb_window_t> windows;

private:
    QRegion shape(xcb_window_t window, xcb_shape_kind_t kind)
    {
        QRegion region;
        if (auto* reply = xcb_shape_get_rectangles_reply(connection, xcb_shape_get_rectangles(connection, window, kind),
                                                         nullptr)) {
            const xcb_rectangle_t* rects = xcb_shape_get_rectangles_rectangles(reply);
            for (int i = 0; i < xcb_shape_get_rectangles_rectangles_length(reply); ++i)
                region += QRect(rects[i].x, rects[i].y, rects[i].width, rects[i].height);
            std::free(reply);
        }
        return region;
    }
    xcb_window_t create(const QRect& r, std::uint32_t events)
    {
        const xcb_window_t window = xcb_generate_id(connection);
        const std::uint32_t values[] = {1, events};
        xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, root, static_cast<std::int16_t>(r.x()),
                          static_cast<std::int16_t>(r.y()), static_cast<std::uint16_t>(r.width()),
                          static_cast<std::uint16_t>(r.height()), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT,
                          XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK, values);
        windows.push_back(window);
        return window;
    }
    xcb_atom_t atom(const char* name)
    {
        auto* reply = xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
        const xcb_atom_t value = reply ? reply->atom : 0;
        std::free(reply);
        return value;
    }
};

// Counts the presses that reach the panel.
class PressCounter final : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonPress)
            ++presses;
        return false;
    }
    int presses = 0;
};

class OverlayPanelOnX : public testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        if (GetParam())
            x.ownCompositingSelection();
        game = x.createGame(gameRect);

        OverlayWindowManager::Collaborators w;
        auto panel = std::make_unique<QuickOverlayPanelHost>(scene.engine());
        host = panel.get();
        w.host = std::move(panel);
        w.applications = std::make_shared<GameProcess>();
        w.windows = std::make_shared<XcbWindowList>();
        w.scheduler = &scheduler;
        w.runner = &runner;
        OverlayCoordinator::Collaborators c;
        auto manager = std::make_unique<OverlayWindowManager>(std::move(w));
        windowManager = manager.get();
        c.windowManager = std::move(manager);
        c.layoutStore = std::make_shared<testsupport::MemoryLayoutStore>();
        c.hotkeyService = std::make_shared<testsupport::FakeOverlayHotkeyService>();
        c.gameMonitor = std::make_shared<testsupport::FakeGameMonitor>();
        c.preferencesStore = std::make_shared<testsupport::MemoryPreferences>();
        c.scheduler = &scheduler;
        coordinator = std::make_unique<OverlayCoordinator>(std::move(c), nullptr);

        coordinator->launchOverlay(OverlayDisplayMode::fullscreen);
        ASSERT_TRUE(scene.waitUntil([this] { return host->exists(); }));
        scene.takeWarnings(); // no hub here: nothing QML says about it is asked for
        ASSERT_EQ(host->isComposited(), GetParam());
        host->window()->installEventFilter(&presses);
    }
    void TearDown() override
    {
        coordinator.reset();
        runner.waitForDone();
        QCoreApplication::processEvents();
    }

    // One keep-on-top tick after the game process has been read.
    void tick()
    {
        runner.waitForDone();
        QCoreApplication::processEvents();
        scheduler.advance(OverlayWindowManager::keepOnTopInterval);
        scene.settle();
        // What Qt sent on its own connection (shapes, input areas, raises) has reached the
        // server before the test looks or clicks.
        if (auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>())
            std::free(xcb_get_input_focus_reply(x11->connection(), xcb_get_input_focus(x11->connection()), nullptr));
    }
    // Waits until the X server has the panel as the state under test wants it, before a
    // click: taking the pointer exactly in `input` (window coordinates) and, where it takes
    // any, mapped at the host's frame above the game; with `input` empty, taking it nowhere
    // (or not mapped at all).
    testing::AssertionResult serverHasPanelTakingInput(const QRegion& input)
    {
        const auto panel = static_cast<xcb_window_t>(host->window()->winId());
        XSide::ServerWindow seen;
        bool above = false;
        const auto matches = [&] {
            seen = x.serverWindow(panel);
            above = x.isAbove(panel, game);
            if (input.isEmpty())
                return !seen.viewable || seen.input.isEmpty();
            return seen.viewable && above && seen.geometry == host->frame() && seen.input == input;
        };
        if (scene.waitUntil(matches, serverLimitMs))
            return testing::AssertionSuccess();
        return testing::AssertionFailure()
            << "after " << serverLimitMs / 1000 << " s the X server has the panel "
            << (seen.viewable ? "mapped" : "unmapped") << (above ? " above" : " not above") << " the game at ("
            << seen.geometry.x() << ", " << seen.geometry.y() << ", " << seen.geometry.width() << " x "
            << seen.geometry.height() << ") taking the pointer " << describe(seen.input).toStdString()
            << ", not " << describe(input).toStdString();
    }
    // Clicks at the point and tells who got it: "game", "panel" or "" (no one within the
    // limit; the test's later clicks then wait no more than a moment).
    std::string clickAt(const QPoint& at)
    {
        x.gamePresses();
        presses.presses = 0;
        x.click(at);
        std::string who;
        scene.waitUntil(
            [&] {
                if (presses.presses > 0)
                    who = "panel";
                else if (x.gamePresses() > 0)
                    who = "game";
                return !who.empty();
            },
            clickLost ? 1000 : serverLimitMs);
        clickLost = clickLost || who.empty();
        return who;
    }
    // A widget card on the panel, as the widget containers will place them.
    void addCard(const QRect& r)
    {
        QQmlComponent component(&scene.engine());
        component.setData("import QtQuick\nRectangle { color: \"#c8aa6e\" }", QUrl());
        auto* card = qobject_cast<QQuickItem*>(component.create());
        auto* cards = host->rootItem()->findChild<QQuickItem*>(QuickOverlayPanelHost::cardsObjectName);
        card->setParent(cards);
        card->setParentItem(cards);
        card->setPosition(r.topLeft());
        card->setSize(r.size());
    }

    testsupport::QmlSceneFixture scene;
    XSide x;
    QRect gameRect{100, 80, 1280, 720};
    xcb_window_t game = 0;
    ManualScheduler scheduler;
    BackgroundRunner runner{1};
    QuickOverlayPanelHost* host = nullptr;
    OverlayWindowManager* windowManager = nullptr;
    std::unique_ptr<OverlayCoordinator> coordinator;
    PressCounter presses;
    bool clickLost = false;
};

TEST_P(OverlayPanelOnX, CoversAndFollowsTheGameWindowAndStaysAboveIt)
{
    tick();
    EXPECT_EQ(host->frame(), gameRect);
    addCard(QRect(20, 20, 200, 80));
    tick();
    ASSERT_TRUE(host->isVisible());
    const auto panel = static_cast<xcb_window_t>(host->window()->winId());
    // The raise goes out on Qt's connection: wait until the server has it.
    const auto panelAbove = [&] { return scene.waitUntil([&] { return x.isAbove(panel, game); }, serverLimitMs); };
    EXPECT_TRUE(panelAbove());

    // The game moves and is raised above the panel: one tick later the panel covers it
    // again and is above it.
    const QRect moved(40, 30, 1600, 900);
    x.move(game, moved);
    x.raise(game);
    ASSERT_FALSE(x.isAbove(panel, game));
    tick();
    EXPECT_EQ(host->frame(), moved);
    EXPECT_TRUE(panelAbove());
}

TEST_P(OverlayPanelOnX, PlayLetsClicksThroughEditAndTheHeldKeyTakeThem)
{
    const QRect card(20, 20, 200, 80);
    addCard(card);
    tick();
    const QPoint onCard = gameRect.topLeft() + QPoint(60, 50);
    const QPoint offCard = gameRect.topLeft() + QPoint(600, 400);
    const QRegion nowhere;
    const QRegion whole(QRect(QPoint(0, 0), gameRect.size()));

    ASSERT_TRUE(serverHasPanelTakingInput(nowhere));
    EXPECT_EQ(clickAt(onCard), "game");
    EXPECT_EQ(clickAt(offCard), "game");

    coordinator->setInteractHeld(true);
    tick();
    // Without a compositing manager the panel is cut to the cards: elsewhere is the game.
    ASSERT_TRUE(serverHasPanelTakingInput(GetParam() ? whole : QRegion(card)));
    EXPECT_EQ(clickAt(onCard), "panel");
    EXPECT_EQ(clickAt(offCard), GetParam() ? "panel" : "game");
    coordinator->setInteractHeld(false);
    tick();
    ASSERT_TRUE(serverHasPanelTakingInput(nowhere));
    EXPECT_EQ(clickAt(onCard), "game");

    coordinator->toggleEditMode();
    tick();
    ASSERT_TRUE(serverHasPanelTakingInput(whole));
    EXPECT_EQ(clickAt(onCard), "panel");
    EXPECT_EQ(clickAt(offCard), "panel");

    // A larger game window: the panel grows and takes clicks at its new edges.
    const QRect larger(0, 0, 1900, 1060);
    x.move(game, larger);
    tick();
    ASSERT_EQ(host->frame(), larger);
    ASSERT_TRUE(serverHasPanelTakingInput(QRegion(QRect(QPoint(0, 0), larger.size()))));
    EXPECT_EQ(clickAt(QPoint(1850, 1000)), "panel");

    coordinator->toggleEditMode();
    tick();
    ASSERT_TRUE(serverHasPanelTakingInput(nowhere));
    EXPECT_EQ(clickAt(offCard), "game");
}

TEST_P(OverlayPanelOnX, EditModeShowsTheDarkenedPanelAndItsBanner)
{
    tick();
    auto* banner = host->rootItem()->findChild<QQuickItem*>("overlayEditBanner");
    ASSERT_TRUE(banner);
    EXPECT_FALSE(banner->isVisible());
    // Play mode without cards: with a compositing manager the panel is there, see-through;
    // without one nothing of it is on screen.
    EXPECT_EQ(host->isVisible(), GetParam());

    coordinator->toggleEditMode();
    tick();
    EXPECT_TRUE(host->isVisible());
    EXPECT_TRUE(banner->isVisible());
    auto* text = host->rootItem()->findChild<QQuickItem*>("overlayEditBannerText");
    ASSERT_TRUE(text);
    EXPECT_EQ(text->property("text").toString(), "Edit mode – drag and resize widgets");
    // Centred at the top, 16 below the panel's top edge.
    const QPointF at = banner->mapToScene(QPointF(0, 0));
    EXPECT_EQ(at.y(), 16);
    EXPECT_NEAR(at.x() + banner->width() / 2, gameRect.width() / 2.0, 1);
    if (!qEnvironmentVariableIsEmpty("LUMAROK_OVERLAY_SHOT"))
        host->window()->grabWindow().save(qEnvironmentVariable("LUMAROK_OVERLAY_SHOT") + (GetParam() ? "-cm.png" : ".png"));
    EXPECT_TRUE(scene.takeWarnings().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(CompositingManager, OverlayPanelOnX, testing::Bool(),
                         [](const auto& info) { return info.param ? "With" : "Without"; });

} // namespace
