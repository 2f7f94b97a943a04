#pragma once

// The edit menu of every text field of the app, as desktop fields bring one: a right click
// (and the menu key, and Shift+F10) in an editable TextField or TextArea opens the kit's
// LumarokEditMenu popup (Undo, Redo, Cut, Copy, Paste, Delete, Select All, each enabled
// only when it can act); in a selectable read-only text it offers Copy and Select All;
// elsewhere the press goes its usual way. An application event filter that kit::install
// puts in place once, so every field, present or future, has it without a line of its own.
//
// The right press is taken by the filter only where it reaches a text item: the topmost
// item under the pointer that takes presses (the popup on top, never a field beneath a
// modal popup, a disabled item or a button inside a field) is the field or lies inside it.
// The field takes the focus (by the pointer) and the menu opens at the pointer; by keys it
// opens at the caret. The menu's entries act on the field through the field's own way in:
// Undo, Redo, Cut, Paste and Delete as the key sequence the user would press (Ctrl+Z,
// Ctrl+V, Delete, ...), handed to the field itself, so its own handlers decide as they do
// for typing (a long paste that goes to the owner whole, a paste past a bound refused);
// Copy and Select All through the field's copy() and selectAll(). Main thread.

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QQuickItem>
#include <QString>

class QQuickWindow;

namespace lumarok {

class LumarokEditMenu : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // The text item that a press of the right button at `scenePoint` reaches: the topmost
    // item there that takes presses, where that is a text item (a TextInput or TextEdit,
    // the controls built on them) or lies inside one; null elsewhere.
    static QQuickItem* textItemAt(QQuickWindow* window, const QPointF& scenePoint);
    // Whether the item offers the edit menu: a shown, enabled text item that is editable,
    // or read-only and selectable.
    static bool offersMenu(const QQuickItem* item);
    // Opens the window's edit menu for the field at `scenePoint` (made at its first use);
    // false when it cannot be made.
    static bool open(QQuickItem* field, const QPointF& scenePoint, bool byKeys);
    // Does what the entry `action` ("undo", "redo", "cut", "copy", "paste", "delete",
    // "selectAll") does to the field.
    static void apply(QQuickItem* field, const QString& action);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The release of a right press that opened the menu goes nowhere either.
    bool swallowingRelease_ = false;
};

// The QML singleton `LumarokEditing` (one per engine): what the menu asks of C++, and the
// field whose edit menu is open. The menu takes the focus from its field for as long as it
// is open; a field whose focus decides what it shows (an item search, which drops a typed
// query and closes its list when it loses the focus) counts itself focused meanwhile.
class LumarokEditingFunctions : public QObject {
    Q_OBJECT
    // The field whose edit menu is open, from before the menu takes the focus until its
    // entry has acted; null otherwise. The menu sets it.
    Q_PROPERTY(QQuickItem* menuField READ menuField WRITE setMenuField NOTIFY menuFieldChanged)

public:
    using QObject::QObject;

    QQuickItem* menuField() const { return menuField_; }
    void setMenuField(QQuickItem* field)
    {
        if (menuField_ == field)
            return;
        menuField_ = field;
        emit menuFieldChanged();
    }

    // Whether the clipboard holds text (Paste is enabled only then).
    Q_INVOKABLE bool clipboardHasText() const;
    Q_INVOKABLE void apply(QQuickItem* field, const QString& action) const { LumarokEditMenu::apply(field, action); }

signals:
    void menuFieldChanged();

private:
    QPointer<QQuickItem> menuField_;
};

} // namespace lumarok
