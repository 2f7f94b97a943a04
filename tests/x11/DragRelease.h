#pragma once

// One table shape for a drag by the mouse over a scroll area, as a hand drags (the left
// button held, the pointer moved in eight steps through XTest, the last four 16 ms apart
// on the X server's clock), released two ways: at once after the last step, the pointer
// still moving, and after the pointer stopped for a moment. The content follows the
// pointer; once the button is up it stays where it stood at the release, through the
// frames of a second after it (no glide), and a press right after a drag back acts on
// the control it aims at (rather than stopping a glide).
//
// Each screen's scene test runs its own areas through `dragAndRelease`.

#include <cmath>
#include <functional>
#include <optional>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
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

// The time between two steps of a drag (a mouse reports its moves 8 to 16 ms apart), and a
// user's stop before letting go, on the X server's clock.
constexpr int stepMs = 16;
constexpr int pauseMs = 300;

struct Area {
    const char* name;
    // Readies the scene and gives the scroll area (a Flickable), its content placed with
    // room for the drags both ways.
    std::function<QQuickItem*()> ready;
    // Where the drags start, in the area's coordinates, where that place of the content
    // stands now (the second drag starts where the first began, moved with the content).
    std::function<QPointF(QQuickItem* area)> from;
    // How far the pointer goes: the content moves the other way.
    QPointF by;
    // Presses a control of the area as it is used (a click, a portrait's drag), right
    // after the drag back, and says whether it acted.
    std::function<testing::AssertionResult()> actsRightAfter;
};

// Clicks the control and says whether it acted (`acted`, waited for).
inline testing::AssertionResult clickActs(testsupport::QmlSceneFixture& fixture, QQuickItem* control,
                                          const std::function<bool()>& acted)
{
    if (!control || !control->isVisible())
        return testing::AssertionFailure() << "no control to click";
    fixture.click(control);
    // Within a limit a busy machine keeps, short enough that a click that did nothing
    // leaves the test within its time.
    if (fixture.waitUntil(acted, 10000))
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "the control did not act";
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

// The area's position as its window takes a release of the left button, before Qt Quick
// hands the release to any item: where the drag left the content. An application filter
// put in place after the kit's, so that Qt asks it first.
class PositionAtRelease : public QObject {
public:
    explicit PositionAtRelease(const QQuickItem* area) : area_(area)
    {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~PositionAtRelease() override { QCoreApplication::instance()->removeEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonRelease && watched->isWindowType()) {
            at = position(area_);
            ++releases;
        }
        return false;
    }

    QPointF at;
    int releases = 0;

private:
    const QQuickItem* area_;
};

// A drag from `start` by `by` at the pace, released as asked: where the content stood at
// the release, once the release has been handled; nothing when the window did not take
// one release.
inline std::optional<QPointF> dragOnce(testsupport::QmlSceneFixture& fixture, QQuickItem* area, const QPointF& start,
                                       const QPointF& by, Release release)
{
    PositionAtRelease watch(area);
    fixture.dragAtPace(area, start, start + by, 8, stepMs, release == Release::AfterAPause ? pauseMs : 0);
    if (watch.releases != 1)
        return std::nullopt;
    return watch.at;
}

inline void dragAndRelease(testsupport::QmlSceneFixture& fixture, const Area& row, Release release)
{
    SCOPED_TRACE(row.name);
    SCOPED_TRACE(releaseName(release));
    QQuickItem* area = row.ready();
    ASSERT_NE(area, nullptr) << "no scroll area";
    fixture.settle();

    // The first drag: the content follows the pointer and stays where the release left it.
    const QPointF before = position(area);
    const std::optional<QPointF> atRelease = dragOnce(fixture, area, row.from(area), row.by, release);
    ASSERT_TRUE(atRelease) << "the release did not reach the window once";
    const QPointF moved = *atRelease - before;
    // By less than the pointer: Qt Quick starts the drag past a threshold, from the move
    // it takes there (moves that reach it together count as one).
    ASSERT_GT(QPointF::dotProduct(moved, -row.by), 0.0)
        << "the content did not follow the pointer: it moved by (" << moved.x() << ", " << moved.y() << ")";
    ASSERT_TRUE(aSecondOfFrames(fixture)) << "no frames after the release";
    EXPECT_EQ(position(area), *atRelease) << "the content moved on after the release, from (" << atRelease->x()
                                          << ", " << atRelease->y() << ") to (" << position(area).x() << ", "
                                          << position(area).y() << ")";
    EXPECT_FALSE(area->property("moving").toBool()) << "the area still moves";

    // The second drag, back from where the first began, and a press right after its
    // release.
    const QPointF beforeBack = position(area);
    const std::optional<QPointF> secondRelease = dragOnce(fixture, area, row.from(area), -row.by, release);
    ASSERT_TRUE(secondRelease) << "the second release did not reach the window once";
    ASSERT_NE(*secondRelease, beforeBack) << "the second drag did not move the content";
    EXPECT_EQ(position(area), *secondRelease) << "the content moved on after the second release";
    EXPECT_TRUE(row.actsRightAfter()) << "a press right after the release";
}

} // namespace dragrelease
