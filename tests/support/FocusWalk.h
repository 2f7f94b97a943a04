#pragma once

// Keyboard focus and scrolling in scene tests (x11_tests only: it drives a QmlSceneFixture):
// whether an item lies in view, and a walk of the focus through a scrolling page with Tab
// or Shift+Tab through the X server that checks every item it reaches.

#include <X11/keysym.h>

#include <functional>

#include <QList>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRectF>
#include <QString>

#include <gtest/gtest.h>

#include "tests/support/QmlSceneFixture.h"

namespace testsupport {

// What keeps the item from lying in view, empty when nothing does. Each Flickable around
// it, and the window, has to show it whole, or be filled by it where the item is the
// larger (a text area in a small scrolling frame); an outer one has to show what the inner
// ones show of it.
inline QString hiddenPart(const QQuickItem* item)
{
    if (!item || !item->window())
        return QStringLiteral("no item on screen");
    if (!item->isVisible())
        return QStringLiteral("%1 is not visible").arg(item->objectName());
    const auto describe = [](const QRectF& rect) {
        return QStringLiteral("(%1, %2, %3 x %4)").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height());
    };
    // `part` in the item's coordinates; `frame` the item that shows it, its own box.
    const auto check = [&](const QRectF& part, const QQuickItem* frame, const QString& frameName) -> QString {
        const QRectF shown = item->mapRectToItem(frame, part);
        const QRectF box(0, 0, frame->width(), frame->height());
        const auto fits = [](double start, double size, double boxSize) {
            constexpr double slack = 0.5;
            if (size <= boxSize + slack)
                return start >= -slack && start + size <= boxSize + slack;
            return start <= slack && start + size >= boxSize - slack;
        };
        if (fits(shown.x(), shown.width(), box.width()) && fits(shown.y(), shown.height(), box.height()))
            return QString();
        return QStringLiteral("%1 %2 lies at %3 in %4 %5")
            .arg(QString::fromLatin1(item->metaObject()->className()), item->objectName(), describe(shown), frameName,
                 describe(box));
    };
    QRectF part(0, 0, item->width(), item->height());
    for (const QQuickItem* ancestor = item->parentItem(); ancestor; ancestor = ancestor->parentItem()) {
        if (!ancestor->inherits("QQuickFlickable"))
            continue;
        if (QString problem = check(part, ancestor, QStringLiteral("the Flickable ") + ancestor->objectName());
            !problem.isEmpty())
            return problem;
        part &= ancestor->mapRectToItem(item, QRectF(0, 0, ancestor->width(), ancestor->height()));
    }
    return check(part, item->window()->contentItem(), QStringLiteral("the window"));
}

// For EXPECT_TRUE: the item lies in view, else what keeps it from it.
inline testing::AssertionResult liesInView(const QQuickItem* item)
{
    const QString hidden = hiddenPart(item);
    if (hidden.isEmpty())
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << hidden.toStdString();
}

// A check that the item comes into view within the fixture's limit.
inline testing::AssertionResult comesIntoView(QmlSceneFixture& fixture, const QQuickItem* item)
{
    if (fixture.waitUntil([&] { return hiddenPart(item).isEmpty(); }))
        return testing::AssertionSuccess();
    return liesInView(item);
}

inline bool isInside(const QQuickItem* item, const QQuickItem* ancestor)
{
    for (; item; item = item->parentItem())
        if (item == ancestor)
            return true;
    return false;
}

// Gives the item the keyboard focus in the scene's window, which takes the X server's
// keyboard focus (the keys the fixture presses go there); false when either does not come
// within the fixture's limit.
inline bool focusForKeys(QmlSceneFixture& fixture, QQuickItem* item)
{
    fixture.window()->requestActivate();
    item->forceActiveFocus();
    const bool focused = fixture.waitUntil([&] { return fixture.window()->isActive() && item->hasActiveFocus(); });
    fixture.settle();
    return focused;
}

// Presses the chord ({XK_Tab}, or {XK_Shift_L, XK_Tab}) until the keyboard focus leaves
// `page` or comes back to `start` (which has the focus at first) or to an item it reached
// before, at most `presses` times.
// After each press (which returns after two frames of the scene) it waits for the focus to
// move, then for the item it reached to lie in view; either not coming within the
// fixture's limit fails the test.
// `reachedOne` (when given) runs for each item inside the page once it lies in view.
// Gives those items, in order.
inline QList<QPointer<QQuickItem>> walkFocus(QmlSceneFixture& fixture, const QQuickItem* page, QQuickItem* start,
                                             const QList<unsigned long>& chord, int presses = 60,
                                             const std::function<void(QQuickItem*)>& reachedOne = {})
{
    QList<QPointer<QQuickItem>> reached;
    const QString key = chord.size() > 1 ? QStringLiteral("Shift+Tab") : QStringLiteral("Tab");
    if (!start || !start->hasActiveFocus()) {
        ADD_FAILURE() << "the walk's start has no focus";
        return reached;
    }
    QPointer<QQuickItem> last = start;
    for (int press = 1; press <= presses; ++press) {
        fixture.pressChord(chord);
        const auto focus = [&] { return fixture.window()->activeFocusItem(); };
        if (!fixture.waitUntil([&] { return focus() && focus() != last; })) {
            ADD_FAILURE() << key.toStdString() << " " << press << " left the focus on "
                          << (last ? last->objectName().toStdString() : std::string("nothing"));
            return reached;
        }
        QPointer<QQuickItem> now = focus();
        if (now == start || reached.contains(now) || !isInside(now, page))
            return reached;
        reached.append(now);
        if (!fixture.waitUntil([&] { return now && now->hasActiveFocus() && hiddenPart(now).isEmpty(); })) {
            ADD_FAILURE() << key.toStdString() << " " << press << ": "
                          << (now ? (now->hasActiveFocus() ? hiddenPart(now) : QStringLiteral("the focus was taken away"))
                                  : QStringLiteral("the focus item is gone"))
                                 .toStdString();
            return reached;
        }
        if (reachedOne)
            reachedOne(now);
        last = now;
    }
    return reached;
}

} // namespace testsupport
