#pragma once

// One table shape for a drag by the mouse over a scroll area, as a user drags (the left
// button held, the pointer moved in steps through XTest), released two ways: while the
// pointer still moves, and after the pointer stopped for a moment. The content follows
// the pointer; once the button is up it stays where it stood at the release, through the
// frames of a second after it (no glide), and a click right after a drag back lands on
// the control under the pointer (it acts, rather than stopping a glide).
//
// Each screen's scene test runs its own areas through `dragAndRelease`.

#include <cmath>
#include <functional>

#include <QElapsedTimer>
#include <QPointF>
#include <QQuickItem>

#include <gtest/gtest.h>

#include "tests/support/FocusWalk.h"
#include "tests/support/QmlSceneFixture.h"

namespace dragrelease {

enum class Release { WhileMoving, AfterAPause };

inline const char* releaseName(Release release)
{
    return release == Release::WhileMoving ? "ReleasedWhileMoving" : "ReleasedAfterAPause";
}

// A user's stop before letting go, on the X server's clock.
constexpr int pauseMs = 300;

struct Area {
    const char* name;
    // Readies the scene and gives the scroll area (a Flickable), its content placed with
    // room for the drags both ways.
    std::function<QQuickItem*()> ready;
    // Where the first drag starts, in the area's coordinates (on a control).
    std::function<QPointF(QQuickItem* area)> from;
    // How far the pointer goes: the content moves the other way.
    QPointF by;
    // Presses what lies under the pointer (a scene point) as it is used (a click, a
    // portrait's drag) and says whether it acted.
    std::function<testing::AssertionResult(const QPointF& pointer)> actsThere;
    // Where the second drag starts, going back by as much; where the first ended when not
    // given.
    std::function<QPointF(QQuickItem* area)> backFrom = {};
};

// Clicks the control at the scene point where the pointer is, if the control lies there,
// and says whether it acted (`acted`, waited for).
inline testing::AssertionResult clickActs(testsupport::QmlSceneFixture& fixture, QQuickItem* control,
                                          const QPointF& pointer, const std::function<bool()>& acted)
{
    if (!control || !control->isVisible() || !control->contains(control->mapFromScene(pointer)))
        return testing::AssertionFailure() << "the control is not under the pointer";
    fixture.click(control, control->mapFromScene(pointer));
    // Within a limit a busy machine keeps, short enough that a click that did nothing
    // leaves the test within its time.
    if (fixture.waitUntil(acted, 10000))
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "the control under the pointer did not act";
}

inline QPointF position(const QQuickItem* area)
{
    return {area->property("contentX").toDouble(), area->property("contentY").toDouble()};
}

// Scrolls the area along `axis` so that the control's centre stands `at` from the area's
// top (or left) edge, within half a pixel; true when it does.
inline bool placeAt(testsupport::QmlSceneFixture& fixture, QQuickItem* area, QQuickItem* control, Qt::Orientation axis,
                    double at)
{
    if (!area || !control)
        return false;
    const auto centre = [&] {
        const QPointF point = area->mapFromItem(control, QPointF(control->width() / 2, control->height() / 2));
        return axis == Qt::Vertical ? point.y() : point.x();
    };
    // On a whole pixel, where the Flickable itself leaves its content.
    const char* position = axis == Qt::Vertical ? "contentY" : "contentX";
    area->setProperty(position, std::round(area->property(position).toDouble() + centre() - at));
    fixture.settle();
    return std::abs(centre() - at) <= 0.5;
}

// Frames drawn for a second of the wall clock (at least five): as long as the glide a
// released drag would throw runs, and longer than the wait a user gives it before looking.
inline bool aSecondOfFrames(testsupport::QmlSceneFixture& fixture)
{
    QElapsedTimer since;
    since.start();
    for (int frames = 0; frames < 5 || since.elapsed() < 1000; ++frames)
        if (!testsupport::awaitNextFrame(fixture))
            return false;
    return true;
}

inline void dragAndRelease(testsupport::QmlSceneFixture& fixture, const Area& row, Release release)
{
    SCOPED_TRACE(row.name);
    SCOPED_TRACE(releaseName(release));
    QQuickItem* area = row.ready();
    ASSERT_NE(area, nullptr) << "no scroll area";
    fixture.settle();
    const int pause = release == Release::AfterAPause ? pauseMs : 0;

    // The first drag: the content follows the pointer and stays where the release left it.
    const QPointF start = row.from(area);
    const QPointF end = start + row.by;
    const QPointF before = position(area);
    QPointF atRelease;
    fixture.drag(area, start, end, 8, [&] { atRelease = position(area); }, pause);
    const QPointF moved = atRelease - before;
    ASSERT_GE(QPointF::dotProduct(moved, -row.by), QPointF::dotProduct(row.by, row.by) / 2)
        << "the content did not follow the pointer: it moved by (" << moved.x() << ", " << moved.y() << ")";
    ASSERT_TRUE(aSecondOfFrames(fixture)) << "no frames after the release";
    EXPECT_EQ(position(area), atRelease) << "the content moved on after the release, from (" << atRelease.x() << ", "
                                         << atRelease.y() << ") to (" << position(area).x() << ", "
                                         << position(area).y() << ")";
    EXPECT_FALSE(area->property("moving").toBool()) << "the area still moves";

    // The second drag, back, and a press on what lies under the pointer right after its
    // release.
    const QPointF back = row.backFrom ? row.backFrom(area) : end;
    const QPointF beforeBack = position(area);
    QPointF secondRelease;
    fixture.drag(area, back, back - row.by, 8, [&] { secondRelease = position(area); }, pause);
    ASSERT_NE(secondRelease, beforeBack) << "the second drag did not move the content";
    EXPECT_EQ(position(area), secondRelease) << "the content moved on after the second release";
    EXPECT_TRUE(row.actsThere(area->mapToScene(back - row.by))) << "a press right after the release";
}

} // namespace dragrelease
