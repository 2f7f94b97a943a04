#include "app/ui/LumarokDragRelease.h"

#include <QMouseEvent>
#include <QPointingDevice>
#include <QQuickItem>

namespace lumarok {

bool LumarokDragRelease::endsWhereReleased(const QMouseEvent& release)
{
    if (release.button() != Qt::LeftButton)
        return false;
    const QPointingDevice* device = release.pointingDevice();
    return !device || device->type() != QInputDevice::DeviceType::TouchScreen;
}

void LumarokDragRelease::stop(QQuickItem* flickable)
{
    QMetaObject::invokeMethod(flickable, "cancelFlick");
    // Within the ends the position stays; content a drag pulled past an end (a view with
    // Qt Quick's default bounds) springs back as after a paused release, though the
    // Flickable's `moving` already reads false, as the glide's end left it.
    QMetaObject::invokeMethod(flickable, "returnToBounds");
}

bool LumarokDragRelease::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::MouseButtonRelease || !watched->inherits("QQuickFlickable"))
        return false;
    auto* release = static_cast<QMouseEvent*>(event);
    if (!endsWhereReleased(*release))
        return false;
    auto* flickable = static_cast<QQuickItem*>(watched);
    const bool wasFlicking = flickable->property("flicking").toBool();
    // The Flickable's own handling of the release (it ends the drag and, for a pointer
    // still moving, starts a glide), here rather than after the filter, so that the glide
    // it starts ends before any frame draws it. The event's acceptance is the Flickable's,
    // as Qt Quick's delivery reads it.
    static_cast<QObject*>(flickable)->event(release);
    if (!wasFlicking && flickable->property("flicking").toBool())
        stop(flickable);
    return true;
}

} // namespace lumarok
