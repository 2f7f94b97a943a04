#pragma once

// The mouse wheel over a popup that stands over a modal one (a drop-down's list opened in
// a sheet, a dialog over a sheet): Qt Quick 6.4's overlay takes such a wheel for the modal
// popup below, which blocks it, so the list under the pointer never scrolls, while presses
// and hover get through. An application event filter, put in place once by kit::install,
// hands that wheel to the window's own delivery first, so it reaches the items under the
// pointer in the popup on top as on a plain page (a list scrolls; the popup itself takes
// what its content leaves, so nothing behind it moves); the overlay then takes the event
// as before, and nothing gets it twice. Every other wheel, and every wheel over a modal
// popup's dimmer, goes its usual way. Main thread.

#include <QObject>
#include <QPointF>

class QQuickItem;
class QQuickWindow;

namespace lumarok {

class LumarokPopupWheel : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // The popup item (the overlay's child of a popup) that stands topmost at `scenePoint`
    // over a shown modal popup below it; null where no popup, or a dimmer, is topmost
    // there, or no modal popup lies below it.
    static QQuickItem* popupOverAModalOne(QQuickWindow* window, const QPointF& scenePoint);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace lumarok
