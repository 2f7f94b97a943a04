#include "app/ui/LumarokPopupWheel.h"

#include <algorithm>

#include <QQuickItem>
#include <QQuickWindow>
#include <QWheelEvent>

namespace lumarok {

QQuickItem* LumarokPopupWheel::popupOverAModalOne(QQuickWindow* window, const QPointF& scenePoint)
{
    if (!window || !window->contentItem())
        return nullptr;
    // The overlay holds every popup's item and every dimmer, above the window's content.
    QQuickItem* overlay = nullptr;
    for (QQuickItem* child : window->contentItem()->childItems())
        if (child->inherits("QQuickOverlay"))
            overlay = child;
    if (!overlay || !overlay->isVisible())
        return nullptr;
    // Its children as drawn, by z and in their order where z is the same; from the
    // topmost down.
    QList<QQuickItem*> stack = overlay->childItems();
    std::stable_sort(stack.begin(), stack.end(), [](QQuickItem* a, QQuickItem* b) { return a->z() < b->z(); });
    QQuickItem* top = nullptr;
    for (auto at = stack.crbegin(); at != stack.crend(); ++at) {
        QQuickItem* item = *at;
        if (!item->isVisible())
            continue;
        // A popup's item has its popup as its object parent; a dimmer is no popup item.
        const bool popupItem = item->inherits("QQuickPopupItem");
        if (!top) {
            if (!item->contains(item->mapFromScene(scenePoint)))
                continue;
            if (!popupItem)
                return nullptr;
            top = item;
        } else if (popupItem && item->parent() && item->parent()->property("modal").toBool()) {
            return top;
        }
    }
    return nullptr;
}

bool LumarokPopupWheel::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::Wheel || !watched->isWindowType())
        return false;
    auto* window = qobject_cast<QQuickWindow*>(watched);
    if (!window || !popupOverAModalOne(window, static_cast<QWheelEvent*>(event)->scenePosition()))
        return false;
    // The window's delivery, past its event filters: the overlay's would block it. The
    // filters still see the event after this one (the overlay then takes it, as before).
    static_cast<QObject*>(window)->event(event);
    return false;
}

} // namespace lumarok
