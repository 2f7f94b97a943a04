#pragma once

// One table shape for a press made twice, as a user makes it who thinks the first did not
// take: a double click (two left clicks on one point, 90 ms apart), Return twice or Space
// twice (150 ms apart), with real X input on the test process's X server. The second press comes once
// the first one's work has landed (whatever that moved under the pointer or the focus is
// in place), and no sooner than `gapMs` after the first, within the double-click
// interval, which the run widens for its scene so that a busy machine's slow landing still
// falls inside it. What the row's `state` reads (the store, the League client's requests,
// the settings file, what the screen has open) is after the second press what it was after
// the first. The gap between the two presses is the X server's (their events' time stamps,
// which the kit's one-press rule counts by too): a row whose second press came after the
// interval all the same (a machine too busy to land the first press's work in time), or
// whose first press's work did not land within the limit while the state stayed as it was
// before it, proves nothing either way and is run again after a pause past a double click,
// up to `attempts` times.
//
// Each screen's scene test runs its own rows through `pressTwice`.

#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <functional>
#include <string>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStyleHints>

#include <gtest/gtest.h>

#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include "tests/support/FocusWalk.h"
#include "tests/support/QmlSceneFixture.h"
#include "tests/support/XTestKeyboard.h"

namespace presstwice {

enum class Press {
    doubleClick, // two left clicks on the control's middle, 90 ms apart
    returnTwice, // Return on the focused control, again 150 ms later
    spaceTwice, // Space on the focused control, again 150 ms later
};

inline const char* nameOf(Press press)
{
    switch (press) {
    case Press::doubleClick:
        return "double click";
    case Press::returnTwice:
        return "Return twice";
    case Press::spaceTwice:
        return "Space twice";
    }
    return "";
}

struct Row {
    const char* name;
    Press press;
    // Readies the scene and gives the control pressed: clicked in its middle, or given the
    // focus as by Tab unless it has the active focus already (a field the row typed into).
    std::function<QQuickItem*()> ready;
    // The first press's work has landed (run with the application's work settled).
    std::function<bool()> landed;
    // What the press changes, in words: equal strings, equal states.
    std::function<std::string()> state;
};

// Counts the left button's releases and the releases of Return and Space that reach a
// window of the process, before any other filter of the application sees them (the filter
// installed last runs first), so that a press some filter swallows still counts as come;
// and notes the X server's time stamp of the last press of each.
class InputArrivals : public QObject {
public:
    InputArrivals() { QCoreApplication::instance()->installEventFilter(this); }
    ~InputArrivals() override { QCoreApplication::instance()->removeEventFilter(this); }
    int clicks = 0;
    int keys = 0;
    unsigned long clickPressedAt = 0;
    unsigned long keyPressedAt = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!qobject_cast<QWindow*>(watched))
            return false;
        const auto* key = event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease
            ? static_cast<QKeyEvent*>(event)
            : nullptr;
        const bool pressedKey = key && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Space)
            && !key->isAutoRepeat();
        if (event->type() == QEvent::MouseButtonPress)
            clickPressedAt = static_cast<QInputEvent*>(event)->timestamp();
        if (event->type() == QEvent::MouseButtonRelease)
            ++clicks;
        if (pressedKey && event->type() == QEvent::KeyPress)
            keyPressedAt = key->timestamp();
        if (pressedKey && event->type() == QEvent::KeyRelease)
            ++keys;
        return false;
    }
};

// Left clicks, Return and Space on the X server where the pointer stands, through connections
// of their own (the scene fixture's clicks step aside first, so that two never make a
// double click).
class RawInput {
public:
    RawInput() : connection_(xcb_connect(nullptr, nullptr)) {}
    ~RawInput() { xcb_disconnect(connection_); }
    RawInput(const RawInput&) = delete;
    RawInput& operator=(const RawInput&) = delete;
    bool ok() const { return !xcb_connection_has_error(connection_); }
    void click()
    {
        xcb_test_fake_input(connection_, XCB_BUTTON_PRESS, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_test_fake_input(connection_, XCB_BUTTON_RELEASE, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        // A round trip: the server has handled both.
        free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
    }
    void pressReturn() { tap(returnKey); }
    void pressSpace() { tap(spaceKey); }

private:
    void tap(std::uint32_t keysym)
    {
        keyboard_.tap({keysym});
        keyboard_.sync();
    }
    static constexpr std::uint32_t returnKey = 0xff0d;
    static constexpr std::uint32_t spaceKey = 0x0020;
    xcb_connection_t* connection_;
    testsupport::XTestKeyboard keyboard_;
};

// Widens the double-click interval while it lives (the platform's setting, which a user may
// set as long), restoring it afterwards.
class DoubleClickInterval {
public:
    explicit DoubleClickInterval(int ms) : was_(QGuiApplication::styleHints()->mouseDoubleClickInterval())
    {
        QGuiApplication::styleHints()->setMouseDoubleClickInterval(ms);
    }
    ~DoubleClickInterval() { QGuiApplication::styleHints()->setMouseDoubleClickInterval(was_); }

private:
    int was_;
};

// The widened interval: the latest a second press may come after the first.
constexpr int intervalMs = 4000;

// Times a row is run when a run said nothing (see `pressTwiceOnce`).
constexpr int attempts = 3;

// One run of the row. It says nothing of the row, and its state is not compared, where the
// X server put the second press after the interval (`late`), or where the first press's
// work did not land within the limit and the row's state is still the one before it
// (`unlanded`: the press reached the window, a loaded machine did not get to its work; a
// first press that changed the state without landing fails the row).
inline void pressTwiceOnce(testsupport::QmlSceneFixture& fixture, const Row& row, const std::function<void()>& work,
                           int interval, int landingLimitMs, bool& late, bool& unlanded)
{
    late = false;
    unlanded = false;
    RawInput input;
    ASSERT_TRUE(input.ok()) << "no X display";
    InputArrivals arrivals;
    QQuickItem* control = row.ready();
    ASSERT_NE(control, nullptr) << "no control to press";
    work();
    fixture.settle();
    const bool byKeys = row.press != Press::doubleClick;
    const int gapMs = byKeys ? 150 : 90;
    if (byKeys) {
        if (!control->hasActiveFocus()) {
            ASSERT_TRUE(testsupport::focusAsByTab(fixture, control));
        }
    } else {
        fixture.moveTo(control, QPointF(control->width() / 2, control->height() / 2));
    }
    const std::string before = row.state();

    // The pause a user makes between the two presses; the gap itself is the X server's.
    QElapsedTimer sinceFirst;
    sinceFirst.start();
    const auto press = [&] {
        const int clicks = arrivals.clicks;
        const int keys = arrivals.keys;
        if (row.press == Press::returnTwice)
            input.pressReturn();
        else if (row.press == Press::spaceTwice)
            input.pressSpace();
        else
            input.click();
        return fixture.waitUntil([&] { return byKeys ? arrivals.keys > keys : arrivals.clicks > clicks; });
    };
    const auto pressedAt = [&] { return byKeys ? arrivals.keyPressedAt : arrivals.clickPressedAt; };
    ASSERT_TRUE(press()) << "the first press reached no window";
    const unsigned long first = pressedAt();
    if (!fixture.waitUntil(
            [&] {
                work();
                return row.landed();
            },
            landingLimitMs)) {
        work();
        fixture.settle();
        ASSERT_EQ(row.state(), before) << "the first press's work did not land";
        unlanded = true;
        return;
    }
    // What the landing moves is drawn, as a user sees it before pressing again.
    fixture.settle();
    const std::string afterFirst = row.state();
    EXPECT_NE(afterFirst, before) << "the first press did nothing";
    fixture.waitUntil([&] { return sinceFirst.elapsed() >= gapMs; });

    ASSERT_TRUE(press()) << "the second press reached no window";
    // X time stamps are milliseconds that wrap around: so does their difference.
    const unsigned long gap = static_cast<std::uint32_t>(pressedAt() - first);
    if (gap >= static_cast<unsigned long>(interval)) {
        late = true;
        return;
    }
    work();
    fixture.settle();
    work();
    fixture.settle();
    work();
    EXPECT_EQ(row.state(), afterFirst) << "the second press, " << gap << " ms after the first by the X server";
}

// The limit a first press's work is awaited for: one a loaded machine keeps.
constexpr int landingLimitMs = 20000;

// Presses the row's control twice as its row says; `work` lets the application's own
// work (its runners, its peers) go on and land. A run that says nothing (its second press
// after the interval, `interval`, widened to while the row runs; or its first press's work
// not landed within `landingLimit` ms, the state as before it) is run again.
inline void pressTwice(testsupport::QmlSceneFixture& fixture, const Row& row, const std::function<void()>& work,
                       int interval = intervalMs, int landingLimit = landingLimitMs)
{
    SCOPED_TRACE(testing::Message() << row.name << ", " << nameOf(row.press));
    DoubleClickInterval widened(interval);
    int lateRuns = 0;
    for (int attempt = 1; attempt <= attempts; ++attempt) {
        bool late = false;
        bool unlanded = false;
        pressTwiceOnce(fixture, row, work, interval, landingLimit, late, unlanded);
        if (testing::Test::HasFailure() || (!late && !unlanded))
            return;
        lateRuns += late ? 1 : 0;
        std::cout << row.name << ", " << nameOf(row.press) << ": "
                  << (late ? "the second press came after the " + std::to_string(interval) + " ms interval"
                           : std::string("the first press's work did not land, the state as before it"))
                  << " (a busy machine); run " << attempt + 1 << " of " << attempts << std::endl;
        // The late second press acted, or the first may still: the next run's first press is
        // one of its own.
        fixture.pausePastADoubleClick();
    }
    ADD_FAILURE() << "in each of " << attempts << " runs the second press came after the double-click interval ("
                  << lateRuns << " runs) or the first press's work did not land (" << attempts - lateRuns << " runs)";
}

} // namespace presstwice
