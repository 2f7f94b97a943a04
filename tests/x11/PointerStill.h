#pragma once

// Nothing moves under the pointer: a watch over the frames of a scene's window while one
// pointer press and its work run. Every frame the window draws from the watch's start until
// the work has landed is looked at as it is drawn (its state read while the frame is
// synchronised with the scene, which stands still meanwhile, and counted when the frame is
// swapped onto the screen; no timer samples anything):
// - no scroll area (a Flickable of the window, a popup's among them) moves, but for a
//   clamp: a position beyond what the area's content allows once it shrank, brought back
//   to its end; an area built anew (a page rebuilt for a new language) is the one of its
//   name that went;
// - the pressed control keeps the place in the scene where the press found it, while it is
//   shown (one hidden or gone is left alone), also in the frame that draws the press's own
//   change: a line that the press makes appear above it in that frame pushes it as much as
//   a later one. A designed move (a build made active goes first, an added slot pushes its
//   button down) says so with `Pressed::movesByDesign`: the control's place is then the
//   one the frame that draws the press's own change gives it (the first frame after the
//   button's release reached the window), and it keeps that one. A control that leaves
//   with what its press hides (`Pressed::leavesByDesign`: a sidebar's hide button sliding
//   out with the sidebar) is not followed; the scroll areas are.
//
//   pointerstill::Watch watch(fixture, plus);
//   fixture.click(plus);
//   ASSERT_TRUE(watch.until([&] { return editor.unitStars(0) == 2; }));
//   EXPECT_TRUE(watch.moves().isEmpty()) << watch.moves().join("\n").toStdString();
//
// A walk over every control calls it per pointer press the same way.

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEvent>
#include <QList>
#include <QMutex>
#include <QMutexLocker>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <atomic>
#include <cmath>
#include <functional>
#include <memory>

#include "tests/support/QmlSceneFixture.h"

namespace pointerstill {

enum class Pressed {
    staysPut, // the pressed control keeps its place
    movesByDesign, // the press moves its own control on purpose, in the frame that draws it
    leavesByDesign, // the press takes its own control away (out with the panel it hides)
};

class Watch : public QObject {
public:
    Watch(testsupport::QmlSceneFixture& fixture, QQuickItem* pressed, Pressed pressedMoves = Pressed::staysPut)
        : fixture_(fixture), window_(fixture.window()), pressed_(pressed), pressedMoves_(pressedMoves)
    {
        if (!window_)
            return;
        state_->window = window_;
        state_->pressed = pressedMoves == Pressed::leavesByDesign ? nullptr : pressed;
        state_->pressedMayMove = pressedMoves == Pressed::movesByDesign;
        // The frame on screen now is where the press starts from.
        state_->take(state_->snapshot(), QStringLiteral("before the press"));
        const std::shared_ptr<State> state = state_;
        synced_ = QObject::connect(
            window_, &QQuickWindow::afterSynchronizing, window_, [state] { state->synced(); }, Qt::DirectConnection);
        swapped_ = QObject::connect(
            window_, &QQuickWindow::frameSwapped, window_, [state] { state->swapped(); }, Qt::DirectConnection);
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~Watch() override { stop(); }
    Watch(const Watch&) = delete;
    Watch& operator=(const Watch&) = delete;

    // Waits for the press's work to land (with the fixture's limit), then lets the window
    // draw what the landing moved and watches those frames too; false when it did not land.
    bool until(const std::function<bool()>& landed)
    {
        const bool came = fixture_.waitUntil(landed);
        fixture_.settle();
        fixture_.settle();
        stop();
        return came;
    }

    // The moves seen, one line each: empty when nothing moved under the pointer.
    QStringList moves() const
    {
        QMutexLocker lock(&state_->mutex);
        return state_->moves;
    }
    // The frames drawn while the watch ran.
    int frames() const
    {
        QMutexLocker lock(&state_->mutex);
        return state_->frames;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The release is handled right after this filter, before the next frame is
        // synchronised: that frame draws the press's own change.
        if (event->type() == QEvent::MouseButtonRelease && watched == window_)
            state_->released = true;
        return false;
    }

private:
    // A scroll area as one frame drew it.
    struct Area {
        const QQuickItem* item = nullptr;
        QString name;
        bool shown = false;
        QPointF position;
        QRectF allowed; // the positions its content allows (least to most)
    };
    struct Frame {
        QList<Area> areas;
        bool pressedShown = false;
        QPointF pressedAt;
        // Synchronised after the button's release was handled.
        bool afterRelease = false;
    };
    // Shared with the handlers, which run on the render thread while the scene stands still.
    struct State {
        QMutex mutex;
        QPointer<QQuickWindow> window;
        QPointer<QQuickItem> pressed;
        bool pressedMayMove = false;
        std::atomic_bool released{false};
        bool running = true;
        Frame pending;
        bool hasPending = false;
        Frame last;
        bool anchored = false;
        QPointF anchor;
        int frames = 0;
        QStringList moves;

        static QString nameOf(const QQuickItem* item)
        {
            QStringList path;
            for (const QQuickItem* step = item; step && path.size() < 3; step = step->parentItem())
                if (!step->objectName().isEmpty())
                    path.prepend(step->objectName());
            return path.isEmpty() ? QString::fromLatin1(item->metaObject()->className()) : path.join(QLatin1Char('/'));
        }
        static double number(const QQuickItem* item, const char* name) { return item->property(name).toDouble(); }

        Frame snapshot() const
        {
            Frame frame;
            if (!window)
                return frame;
            std::function<void(const QQuickItem*)> visit = [&](const QQuickItem* item) {
                if (!item->isVisible())
                    return;
                if (item->inherits("QQuickFlickable")) {
                    Area area;
                    area.item = item;
                    area.name = nameOf(item);
                    area.shown = true;
                    area.position = QPointF(number(item, "contentX"), number(item, "contentY"));
                    const double leastX = number(item, "originX") - number(item, "leftMargin");
                    const double leastY = number(item, "originY") - number(item, "topMargin");
                    const double mostX = std::max(leastX, number(item, "originX") + number(item, "contentWidth")
                                                              + number(item, "rightMargin") - item->width());
                    const double mostY = std::max(leastY, number(item, "originY") + number(item, "contentHeight")
                                                              + number(item, "bottomMargin") - item->height());
                    area.allowed = QRectF(QPointF(leastX, leastY), QPointF(mostX, mostY));
                    frame.areas.append(area);
                }
                for (const QQuickItem* child : item->childItems())
                    visit(child);
            };
            visit(window->contentItem());
            if (pressed && pressed->isVisible() && pressed->window() == window) {
                frame.pressedShown = true;
                // Its place in its parent, not what its own transform makes of it: a
                // button that shrinks a little about its centre while down moves nothing.
                frame.pressedAt = pressed->parentItem() ? pressed->parentItem()->mapToScene(pressed->position())
                                                        : pressed->mapToScene(QPointF(0, 0));
            }
            return frame;
        }

        // One axis of an area: the move from `was` to `now` is none, or a clamp: `was` lies
        // beyond what the content allows now, and `now` lies between it and that end (a
        // Flickable may glide there over a few frames).
        static bool still(double was, double now, double least, double most)
        {
            if (std::abs(now - was) < 0.5)
                return true;
            const double end = was > most ? most : was < least ? least : was;
            return end != was && std::min(was, end) - 0.5 <= now && now <= std::max(was, end) + 0.5;
        }

        static bool drawn(const Frame& frame, const QQuickItem* item)
        {
            for (const Area& area : frame.areas)
                if (area.item == item)
                    return true;
            return false;
        }

        void take(const Frame& frame, const QString& when)
        {
            QMutexLocker lock(&mutex);
            if (!running)
                return;
            if (when.isEmpty())
                ++frames;
            const QString at = when.isEmpty() ? QStringLiteral("frame %1").arg(frames) : when;
            for (const Area& area : frame.areas) {
                for (const Area& before : last.areas) {
                    // One no longer drawn is stood for by one of its name drawn now (a
                    // page built anew), a name of its own (not a type's) told.
                    const bool same = before.item == area.item
                                      || (!drawn(frame, before.item) && before.name == area.name
                                          && !area.name.startsWith(QLatin1String("QQuick")));
                    if (!same || !before.shown)
                        continue;
                    const bool stillX = still(before.position.x(), area.position.x(), area.allowed.left(), area.allowed.right());
                    const bool stillY = still(before.position.y(), area.position.y(), area.allowed.top(), area.allowed.bottom());
                    if (!stillX || !stillY)
                        moves.append(QStringLiteral("%1: the scroll area %2 moved from (%3, %4) to (%5, %6)")
                                         .arg(at, area.name)
                                         .arg(before.position.x())
                                         .arg(before.position.y())
                                         .arg(area.position.x())
                                         .arg(area.position.y()));
                }
            }
            // The pressed control's place: where the press found it, or for a designed move
            // where the frame that draws the press's own change puts it.
            if (frame.pressedShown && !anchored && (!pressedMayMove || frame.afterRelease)) {
                anchored = true;
                anchor = frame.pressedAt;
            } else if (frame.pressedShown && anchored
                       && (std::abs(frame.pressedAt.x() - anchor.x()) >= 0.5 || std::abs(frame.pressedAt.y() - anchor.y()) >= 0.5)) {
                moves.append(QStringLiteral("%1: the pressed control %2 moved from (%3, %4) to (%5, %6) in the scene")
                                 .arg(at, pressed ? nameOf(pressed) : QString())
                                 .arg(anchor.x())
                                 .arg(anchor.y())
                                 .arg(frame.pressedAt.x())
                                 .arg(frame.pressedAt.y()));
                anchor = frame.pressedAt;
            }
            last = frame;
        }

        // Render thread (or the scene's, without one): the scene stands still.
        void synced()
        {
            Frame frame = snapshot();
            frame.afterRelease = released.load();
            QMutexLocker lock(&mutex);
            pending = std::move(frame);
            hasPending = true;
        }
        void swapped()
        {
            Frame frame;
            {
                QMutexLocker lock(&mutex);
                if (!hasPending)
                    return;
                frame = std::move(pending);
                hasPending = false;
            }
            take(frame, QString());
        }
    };

    void stop()
    {
        if (!state_->running && !synced_)
            return;
        QObject::disconnect(synced_);
        QObject::disconnect(swapped_);
        synced_ = {};
        QCoreApplication::instance()->removeEventFilter(this);
        QMutexLocker lock(&state_->mutex);
        state_->running = false;
    }

    testsupport::QmlSceneFixture& fixture_;
    QPointer<QQuickWindow> window_;
    QPointer<QQuickItem> pressed_;
    Pressed pressedMoves_;
    std::shared_ptr<State> state_ = std::make_shared<State>();
    QMetaObject::Connection synced_;
    QMetaObject::Connection swapped_;
};

} // namespace pointerstill
