/*
 * Restacks the children of a list's content item from an event filter on the window that holds the
 * list. Setting a list and moving it to another window both lead to watchWindow, which keeps the
 * filter on one window at a time. A Tab press there runs arrange before the window handles the
 * key. arrange gives each child a sort key, sorts, and then moves just the children that are out
 * of place.
 */
#include "app/ui/LumarokListTabOrder.h"

#include <algorithm>
#include <vector>

#include <QKeyEvent>

namespace lumarok {

namespace {

QQuickItem* itemProperty(const QQuickItem* owner, const char* name)
{
    return owner->property(name).value<QQuickItem*>();
}

} // namespace

LumarokListTabOrder::LumarokListTabOrder(QObject* parent)
    : QObject(parent)
{
}

LumarokListTabOrder::~LumarokListTabOrder()
{
    if (window_)
        window_->removeEventFilter(this);
}

void LumarokListTabOrder::setList(QQuickItem* list)
{
    if (list == list_)
        return;
    // Otherwise the old list's window changes would still move the filter.
    if (list_)
        disconnect(list_, nullptr, this, nullptr);
    list_ = list;
    if (list_)
        connect(list_, &QQuickItem::windowChanged, this, &LumarokListTabOrder::watchWindow);
    // The signal tells of later changes only, so the present window is taken here; null, for no
    // list, takes the filter off.
    watchWindow(list_ ? list_->window() : nullptr);
    emit listChanged();
}

void LumarokListTabOrder::watchWindow(QQuickWindow* window)
{
    if (window == window_)
        return;
    if (window_)
        window_->removeEventFilter(this);
    window_ = window;
    if (window_)
        window_->installEventFilter(this);
}

bool LumarokListTabOrder::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == window_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Tab || key == Qt::Key_Backtab)
            arrange();
    }
    // The key is never consumed: the window's own Tab handling follows and walks the new order.
    return false;
}

void LumarokListTabOrder::arrange()
{
    if (!list_)
        return;
    QQuickItem* content = itemProperty(list_, "contentItem");
    if (!content)
        return;
    // A row removed or added since the last layout is placed first.
    QMetaObject::invokeMethod(list_, "forceLayout");
    QQuickItem* header = itemProperty(list_, "headerItem");
    QQuickItem* footer = itemProperty(list_, "footerItem");

    struct Place {
        int group; // 0 header, 1 rows, 2 footer, 3 anything else
        int index;
        QQuickItem* item;
    };
    std::vector<Place> order;
    const QList<QQuickItem*> children = content->childItems();
    for (int i = 0; i < children.size(); ++i) {
        QQuickItem* child = children[i];
        if (child == header) {
            order.push_back({0, 0, child});
            continue;
        }
        if (child == footer) {
            order.push_back({2, 0, child});
            continue;
        }
        bool isRow = false;
        // isRow stays false when the child has no index that converts to a number.
        const int index = child->property("index").toInt(&isRow);
        if (isRow && index >= 0)
            order.push_back({1, index, child});
        else
            order.push_back({3, i, child});
    }
    // Children made as row 5, footer, row 4, header come out as header, row 4, row 5, footer.
    std::stable_sort(order.begin(), order.end(), [](const Place& a, const Place& b) {
        return a.group != b.group ? a.group < b.group : a.index < b.index;
    });
    // Each in turn right after the one before it; an item already there stays.
    for (std::size_t i = 1; i < order.size(); ++i) {
        // Read afresh each time, as stackAfter changes the positions.
        const QList<QQuickItem*> now = content->childItems();
        const qsizetype previous = now.indexOf(order[i - 1].item);
        if (previous + 1 >= now.size() || now[previous + 1] != order[i].item)
            order[i].item->stackAfter(order[i - 1].item);
    }
}

} // namespace lumarok
