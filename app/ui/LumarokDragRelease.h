#pragma once

// A drag by the mouse or a touchpad over a scroll area of the kit's windows (a page, a
// list, a sheet, the bench) moves the content with the pointer and leaves it where the
// button comes up: no glide follows the release, however fast the pointer moved, so the
// next click lands on what lies under the pointer. A touch screen's flick glides on.
//
// An application event filter, put in place once by kit::install: a left release that a
// pointer other than a touch screen sends to a Flickable (every Flickable, ListView and
// ScrollView, present and future) is handled by the Flickable as always, through the
// filter, which then ends the glide that release began, as a release after a pause would
// have left it. The wheel (LumarokScrollWheel), the scroll bars and the drags of items
// inside an area (which keep their own grab) never come here. Main thread.

#include <QObject>

class QMouseEvent;
class QQuickItem;

namespace lumarok {

class LumarokDragRelease : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // True for the release of a drag that ends where it is: the left button, from any
    // pointer but a touch screen (a mouse, a touchpad, a mouse event a touch made is not).
    static bool endsWhereReleased(const QMouseEvent& release);
    // Ends the glide the Flickable is in and brings it back within its ends, as a release
    // after a pause leaves it.
    static void stop(QQuickItem* flickable);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace lumarok
