#include "app/ui/LumarokScrollWheel.h"

#include <algorithm>

#include <QGuiApplication>
#include <QQuickItem>
#include <QStyleHints>
#include <QWheelEvent>

namespace lumarok {

namespace {

// Qt's Flickable.flickableDirection values.
constexpr int horizontalFlick = 0x1;
constexpr int verticalFlick = 0x2;
constexpr int autoFlickDirection = 0x0;
constexpr int autoFlickIfNeeded = 0xc;

// A notch of the wheel, in the angle delta's eighths of a degree.
constexpr double notch = 120;

double real(const QQuickItem* item, const char* name)
{
    return item->property(name).toDouble();
}

// Moves one axis's position within its ends; true when it moved.
bool moveAxis(QQuickItem* flickable, double by, const char* position, const char* origin, const char* content,
              double viewport, const char* before, const char* after)
{
    if (by == 0)
        return false;
    const double least = real(flickable, origin) - real(flickable, before);
    const double most = std::max(least, real(flickable, origin) + real(flickable, content) + real(flickable, after) - viewport);
    const double from = real(flickable, position);
    const double to = std::clamp(from + by, least, most);
    if (to == from)
        return false;
    flickable->setProperty(position, to);
    return true;
}

} // namespace

QPointF LumarokScrollWheel::distance(const QWheelEvent& event, int lines)
{
    if (!event.pixelDelta().isNull())
        return -QPointF(event.pixelDelta());
    return -QPointF(event.angleDelta()) / notch * lines * lineHeight;
}

bool LumarokScrollWheel::scroll(QQuickItem* flickable, const QPointF& distance)
{
    const int direction = flickable->property("flickableDirection").toInt();
    const bool automatic = direction == autoFlickDirection || direction == autoFlickIfNeeded;
    const bool sideways = automatic || (direction & horizontalFlick);
    const bool upAndDown = automatic || (direction & verticalFlick);
    // A glide a drag began ends where it is: the wheel moves from there.
    if (flickable->property("flicking").toBool())
        QMetaObject::invokeMethod(flickable, "cancelFlick");
    bool moved = false;
    if (upAndDown)
        moved |= moveAxis(flickable, distance.y(), "contentY", "originY", "contentHeight", flickable->height(),
                          "topMargin", "bottomMargin");
    if (sideways)
        moved |= moveAxis(flickable, distance.x(), "contentX", "originX", "contentWidth", flickable->width(),
                          "leftMargin", "rightMargin");
    return moved;
}

bool LumarokScrollWheel::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::Wheel || !watched->inherits("QQuickFlickable"))
        return false;
    auto* flickable = static_cast<QQuickItem*>(watched);
    auto* wheel = static_cast<QWheelEvent*>(event);
    // An area that does not scroll now, or stands at its end this way, leaves the wheel to
    // the next item under the pointer (the page around it); Qt Quick's delivery goes on
    // while the event is not accepted.
    const bool moved = flickable->property("interactive").toBool()
                       && scroll(flickable, distance(*wheel, QGuiApplication::styleHints()->wheelScrollLines()));
    wheel->setAccepted(moved);
    return true;
}

} // namespace lumarok
