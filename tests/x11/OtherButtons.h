#pragma once

// The presses a control of the app takes from no button but the left one, as a table for
// scene tests, with real X input on the test process's X server: a right and a middle
// click, a right and a middle double click (two clicks 90 ms apart by the X server's
// clock), a right and a middle press released away from the control, and a left press
// released away from it. `actingWays` presses the control each way in turn and names the
// ways after which the row's state differs from before (the control acted) or the
// control is still held down; the test then shows that a left click acts, once.

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QQuickItem>
#include <QWindow>

#include <gtest/gtest.h>

#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include "tests/support/QmlSceneFixture.h"

namespace otherbuttons {

enum class Way {
    rightClick,
    middleClick,
    rightDoubleClick,
    middleDoubleClick,
    rightReleasedElsewhere,
    middleReleasedElsewhere,
    leftReleasedElsewhere,
};

constexpr Way allWays[] = {Way::rightClick,          Way::middleClick,           Way::rightDoubleClick,
                           Way::middleDoubleClick,   Way::rightReleasedElsewhere, Way::middleReleasedElsewhere,
                           Way::leftReleasedElsewhere};

inline const char* nameOf(Way way)
{
    switch (way) {
    case Way::rightClick:
        return "right click";
    case Way::middleClick:
        return "middle click";
    case Way::rightDoubleClick:
        return "right double click";
    case Way::middleDoubleClick:
        return "middle double click";
    case Way::rightReleasedElsewhere:
        return "right press released elsewhere";
    case Way::middleReleasedElsewhere:
        return "middle press released elsewhere";
    case Way::leftReleasedElsewhere:
        return "left press released elsewhere";
    }
    return "";
}

// Counts the presses and releases of any button that reach a window of the process, before
// any filter of the application sees them (the filter installed last runs first).
class ButtonArrivals : public QObject {
public:
    ButtonArrivals() { QCoreApplication::instance()->installEventFilter(this); }
    ~ButtonArrivals() override { QCoreApplication::instance()->removeEventFilter(this); }
    int presses = 0;
    int releases = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!qobject_cast<QWindow*>(watched))
            return false;
        if (event->type() == QEvent::MouseButtonPress)
            ++presses;
        if (event->type() == QEvent::MouseButtonRelease)
            ++releases;
        return false;
    }
};

// Buttons and pointer moves on the X server through a connection of its own.
class Buttons {
public:
    Buttons() : connection_(xcb_connect(nullptr, nullptr))
    {
        if (!xcb_connection_has_error(connection_))
            root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
    }
    ~Buttons() { xcb_disconnect(connection_); }
    Buttons(const Buttons&) = delete;
    Buttons& operator=(const Buttons&) = delete;
    bool ok() const { return root_ != XCB_NONE; }

    // `delayMs` is XTest's: the server takes the event that much later.
    void press(int button, unsigned delayMs = 0) { fake(XCB_BUTTON_PRESS, button, delayMs); }
    void release(int button) { fake(XCB_BUTTON_RELEASE, button, 0); }
    void moveTo(const QPoint& screen)
    {
        xcb_test_fake_input(connection_, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, root_, static_cast<int16_t>(screen.x()),
                            static_cast<int16_t>(screen.y()), 0);
        sync();
    }
    // A round trip: the server has handled what was sent.
    void sync() { std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr)); }

private:
    void fake(uint8_t type, int button, unsigned delayMs)
    {
        xcb_test_fake_input(connection_, type, static_cast<uint8_t>(button), delayMs, XCB_NONE, 0, 0, 0);
    }
    xcb_connection_t* connection_;
    xcb_window_t root_ = XCB_NONE;
};

constexpr int left = 1;
constexpr int middle = 2;
constexpr int right = 3;

// Presses the control's middle the way, the pointer resting on it before; a press released
// elsewhere is released at `elsewhere` (scene coordinates of the control's window), reached
// in a few steps with the button held. Returns once every release reached the scene, then
// settles.
inline void press(testsupport::QmlSceneFixture& fixture, QQuickItem* control, Way way, const QPointF& elsewhere)
{
    Buttons buttons;
    ASSERT_TRUE(buttons.ok()) << "no X display";
    ButtonArrivals arrivals;
    const QPointF middlePoint(control->width() / 2, control->height() / 2);
    fixture.moveTo(control, middlePoint);
    const int button = way == Way::rightClick || way == Way::rightDoubleClick || way == Way::rightReleasedElsewhere ? right
        : way == Way::leftReleasedElsewhere                                                                      ? left
                                                                                                                 : middle;
    int clicks = 1;
    switch (way) {
    case Way::rightClick:
    case Way::middleClick:
        buttons.press(button);
        buttons.release(button);
        break;
    case Way::rightDoubleClick:
    case Way::middleDoubleClick:
        clicks = 2;
        buttons.press(button);
        buttons.release(button);
        buttons.press(button, 90);
        buttons.release(button);
        break;
    case Way::rightReleasedElsewhere:
    case Way::middleReleasedElsewhere:
    case Way::leftReleasedElsewhere: {
        buttons.press(button);
        buttons.sync();
        ASSERT_TRUE(fixture.waitUntil([&] { return arrivals.presses > 0; })) << "the press reached no window";
        QQuickWindow* window = fixture.window();
        const QPoint from = control->mapToGlobal(middlePoint).toPoint();
        const QPoint to = window->mapToGlobal(elsewhere.toPoint());
        constexpr int steps = 6;
        for (int step = 1; step <= steps; ++step)
            buttons.moveTo(from + (to - from) * step / steps);
        buttons.release(button);
        break;
    }
    }
    buttons.sync();
    ASSERT_TRUE(fixture.waitUntil([&] { return arrivals.releases >= clicks; }))
        << nameOf(way) << ": " << arrivals.releases << " of " << clicks << " releases reached the scene";
    fixture.settle();
}

// What a row presses and reads: the control, and its state (what its acting changes) in
// words.
struct Target {
    std::function<QQuickItem*()> control;
    std::function<std::string()> state;
};

// The ways after which the control acted (its state changed) or stays held down
// (`pressed`), each with the state before and after it.
inline std::vector<std::string> actingWays(testsupport::QmlSceneFixture& fixture, const Target& target,
                                           const QPointF& elsewhere)
{
    std::vector<std::string> acting;
    for (const Way way : allWays) {
        QQuickItem* control = target.control();
        if (!control) {
            acting.push_back(std::string(nameOf(way)) + ": no control");
            continue;
        }
        const std::string before = target.state();
        press(fixture, control, way, elsewhere);
        if (testing::Test::HasFatalFailure())
            return acting;
        const std::string after = target.state();
        control = target.control();
        const bool held = control && control->property("pressed").toBool();
        if (after != before || held)
            acting.push_back(std::string(nameOf(way)) + ": " + before + " -> " + after + (held ? " (held down)" : ""));
    }
    return acting;
}

} // namespace otherbuttons
