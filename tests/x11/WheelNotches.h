#pragma once

// One table shape for the mouse wheel over a scroll area, as a user turns it: one notch
// (the X server's wheel button, through XTest), then five quick notches, then a touchpad's
// pixel delta, then six notches back. A notch moves the area the desktop's wheel lines of
// the kit's line height, five move it five times as far, a pixel delta its pixels; at once,
// and nothing moves in the frames after the last (no glide). At the area's end a notch
// moves it no farther, and an area inside another hands the notch on to it; an area
// behind it (a sheet behind an open list) does not move.
//
// Each screen's scene test runs its own areas through `turnTheWheel`.

#include <algorithm>
#include <functional>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStyleHints>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include "app/ui/LumarokScrollWheel.h"
#include "tests/support/FocusWalk.h"
#include "tests/support/QmlSceneFixture.h"

namespace wheelnotches {

struct Area {
    const char* name;
    // Readies the scene and gives the scroll area (a Flickable), with room for the turns
    // below it (seven notches).
    std::function<QQuickItem*()> ready;
    // The scroll area around it that takes the wheel at its end; none for the outermost.
    std::function<QQuickItem*()> outer = {};
    // A scroll area behind it (a sheet behind an open list) that none of the turns moves.
    std::function<QQuickItem*()> behind = {};
};

// What a notch moves.
inline double notch()
{
    return QGuiApplication::styleHints()->wheelScrollLines() * lumarok::LumarokScrollWheel::lineHeight;
}

inline double position(const QQuickItem* area)
{
    return area->property("contentY").toDouble();
}

// The area's position at the end of its content.
inline double end(const QQuickItem* area)
{
    const double origin = area->property("originY").toDouble();
    return std::max(origin - area->property("topMargin").toDouble(),
                    origin + area->property("contentHeight").toDouble() + area->property("bottomMargin").toDouble()
                        - area->height());
}

// Five frames drawn and the area where it stood before them, not moving.
inline bool standsStill(testsupport::QmlSceneFixture& fixture, const QQuickItem* area)
{
    const double at = position(area);
    for (int frame = 0; frame < 5; ++frame)
        if (!testsupport::awaitNextFrame(fixture))
            return false;
    return position(area) == at && !area->property("moving").toBool();
}

// A touchpad's turn over the item's centre: `pixels` down, with an angle of a whole notch
// that the pixels stand for.
inline void pixelTurn(testsupport::QmlSceneFixture& fixture, QQuickItem* over, int pixels)
{
    const QPointF local = over->mapToScene(QPointF(over->width() / 2, over->height() / 2));
    QWheelEvent wheel(local, over->mapToGlobal(QPointF(over->width() / 2, over->height() / 2)), QPoint(0, -pixels),
                      QPoint(0, pixels > 0 ? -120 : 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(fixture.window(), &wheel);
}

inline void turnTheWheel(testsupport::QmlSceneFixture& fixture, const Area& row)
{
    SCOPED_TRACE(row.name);
    QQuickItem* area = row.ready();
    ASSERT_NE(area, nullptr) << "no scroll area";
    fixture.settle();
    QQuickItem* behind = row.behind ? row.behind() : nullptr;
    const double behindAt = behind ? position(behind) : 0;
    const double start = position(area);
    ASSERT_GE(end(area) - start, 7 * notch()) << "the area has no room for the turns";

    fixture.scrollWheel(area, 1);
    EXPECT_TRUE(standsStill(fixture, area)) << "the area moved on after one notch";
    const double one = position(area) - start;
    EXPECT_DOUBLE_EQ(one, notch()) << "one notch";

    const double beforeFive = position(area);
    fixture.scrollWheel(area, 5);
    EXPECT_TRUE(standsStill(fixture, area)) << "the area moved on after five quick notches";
    EXPECT_DOUBLE_EQ(position(area) - beforeFive, 5 * one) << "five quick notches";

    const double beforePixels = position(area);
    pixelTurn(fixture, area, 37);
    EXPECT_TRUE(standsStill(fixture, area)) << "the area moved on after the touchpad's turn";
    EXPECT_DOUBLE_EQ(position(area) - beforePixels, 37) << "a pixel delta of 37";

    fixture.scrollWheel(area, -6);
    EXPECT_TRUE(standsStill(fixture, area)) << "the area moved on after six notches back";
    EXPECT_DOUBLE_EQ(position(area), start + 37) << "six notches back";

    // Half a notch before the end: a notch stops there, the next one goes on to the area
    // around it, if any.
    area->setProperty("contentY", end(area) - notch() / 2);
    fixture.settle();
    fixture.scrollWheel(area, 1);
    EXPECT_TRUE(standsStill(fixture, area));
    EXPECT_DOUBLE_EQ(position(area), end(area)) << "a notch past the end";
    QQuickItem* outer = row.outer ? row.outer() : nullptr;
    const double outerBefore = outer ? position(outer) : 0;
    if (outer)
        ASSERT_GE(end(outer) - outerBefore, notch()) << "the area around has no room for a notch";
    fixture.scrollWheel(area, 1);
    EXPECT_TRUE(standsStill(fixture, area));
    EXPECT_DOUBLE_EQ(position(area), end(area)) << "a notch at the end";
    if (outer) {
        EXPECT_DOUBLE_EQ(position(outer) - outerBefore, notch()) << "the area around took the notch at the end";
    }
    if (behind) {
        EXPECT_EQ(position(behind), behindAt) << "the area behind moved";
    }
}

} // namespace wheelnotches
