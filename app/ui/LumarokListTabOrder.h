#pragma once

// Keeps the Tab order of a ListView's rows in the order they are drawn. Qt Quick's Tab
// chain follows the order of an item's children, and a ListView adds the rows it makes
// to its content item in the order it makes them: rows made while scrolling up come
// after those below them, and the header and footer wherever the view made them. Before
// each Tab or Shift+Tab that reaches the list's window, and when `arrange` is called, the
// content item's children are put in drawn order: the header, the rows by their `index`,
// the footer (anything else after them). Since a list makes the rows in view and the
// list's owner keeps the focused row in view with room around it, the row after or
// before the focused one is there when Tab asks for it.

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>

namespace lumarok {

class LumarokListTabOrder : public QObject {
    Q_OBJECT
    // The ListView (any item with `contentItem`, `headerItem` and `footerItem`).
    Q_PROPERTY(QQuickItem* list READ list WRITE setList NOTIFY listChanged)

public:
    explicit LumarokListTabOrder(QObject* parent = nullptr);
    ~LumarokListTabOrder() override;

    QQuickItem* list() const { return list_; }
    void setList(QQuickItem* list);

    // Puts the content item's children in drawn order (the list's pending changes applied
    // first).
    Q_INVOKABLE void arrange();

signals:
    void listChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void watchWindow(QQuickWindow* window);

    QPointer<QQuickItem> list_;
    QPointer<QQuickWindow> window_;
};

} // namespace lumarok
