#pragma once

// The mouse wheel over every scroll area of the kit's windows (a page, a list, a sheet, a
// drop-down's open list): a notch moves the content by the desktop's wheel lines
// (`QStyleHints::wheelScrollLines`) of `lineHeight` pixels, a fraction of a notch (a
// high-resolution wheel) its share, a touchpad's pixel delta its pixels, clamped to the
// content's ends; at once, with no speed-up for quick notches and no glide after them.
// An area at its end in the wheel's direction, or one that does not scroll, leaves the
// wheel to what lies below the pointer, so the page around an inner list moves on.
//
// An application event filter, put in place once by kit::install: it takes the wheel
// events Qt Quick's delivery hands to a Flickable (every Flickable, ListView and
// ScrollView, present and future), in place of the Flickable's own wheel handling, which
// speeds up and glides. Main thread.

#include <QObject>
#include <QPointF>

class QQuickItem;
class QWheelEvent;

namespace lumarok {

class LumarokScrollWheel : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // The height of a wheel line, in QML pixels.
    static constexpr double lineHeight = 20;

    // How far the event moves content, in pixels towards the content's end (down, right):
    // the pixel delta where the device gives one, else the angle delta's share of a notch
    // (120) times `lines` lines.
    static QPointF distance(const QWheelEvent& event, int lines);
    // Moves a Flickable's content by `distance`, clamped to its ends, along the axes it
    // flicks; true when it moved.
    static bool scroll(QQuickItem* flickable, const QPointF& distance);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace lumarok
