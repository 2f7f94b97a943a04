#include "app/ui/LumarokEditMenu.h"

#include <algorithm>

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMouseEvent>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

namespace lumarok {

namespace {

const QString menuName = QStringLiteral("lumarokEditMenu");

bool isTextItem(const QObject* object)
{
    return object->inherits("QQuickTextInput") || object->inherits("QQuickTextEdit");
}

// The item's children as drawn, the topmost first (by z, then by their order).
QList<QQuickItem*> topmostFirst(const QQuickItem* item)
{
    QList<QQuickItem*> children = item->childItems();
    std::stable_sort(children.begin(), children.end(), [](QQuickItem* a, QQuickItem* b) { return a->z() < b->z(); });
    std::reverse(children.begin(), children.end());
    return children;
}

// The topmost item of the subtree at the point that takes a press: one that accepts mouse
// buttons, or a text item. A hidden or disabled item and its children take none, and a
// clipping item none outside itself.
QQuickItem* pressTarget(QQuickItem* item, const QPointF& scenePoint)
{
    if (!item->isVisible() || !item->isEnabled())
        return nullptr;
    const bool inside = item->contains(item->mapFromScene(scenePoint));
    if (item->clip() && !inside)
        return nullptr;
    for (QQuickItem* child : topmostFirst(item))
        if (QQuickItem* target = pressTarget(child, scenePoint))
            return target;
    if (inside && (isTextItem(item) || item->acceptedMouseButtons() != Qt::NoButton))
        return item;
    return nullptr;
}

// The text item that is the target or holds it; none for a button inside a field (the
// long text field's clear button), whose press is its own.
QQuickItem* textItemOf(QQuickItem* target)
{
    for (QQuickItem* step = target; step; step = step->parentItem()) {
        if (isTextItem(step))
            return step;
        if (step->inherits("QQuickAbstractButton"))
            return nullptr;
    }
    return nullptr;
}

QObject* menuOf(QQuickWindow* window)
{
    return window->contentItem()->findChild<QObject*>(menuName, Qt::FindDirectChildrenOnly);
}

bool menuShown(QQuickWindow* window)
{
    const QObject* menu = window->contentItem() ? menuOf(window) : nullptr;
    return menu && menu->property("visible").toBool();
}

// Hands the key of a standard sequence (its first binding, what the field's own handlers
// and Qt's match) to the field itself, past every event filter: the field does what the
// user's keys would do there.
void sendKey(QQuickItem* field, int key, Qt::KeyboardModifiers modifiers)
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    static_cast<QObject*>(field)->event(&press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers);
    static_cast<QObject*>(field)->event(&release);
}

void sendKey(QQuickItem* field, QKeySequence::StandardKey standard)
{
    const QList<QKeySequence> bindings = QKeySequence::keyBindings(standard);
    if (bindings.isEmpty() || bindings.first().isEmpty())
        return;
    const QKeyCombination combination = bindings.first()[0];
    sendKey(field, combination.key(), combination.keyboardModifiers());
}

} // namespace

QQuickItem* LumarokEditMenu::textItemAt(QQuickWindow* window, const QPointF& scenePoint)
{
    QQuickItem* content = window ? window->contentItem() : nullptr;
    if (!content)
        return nullptr;
    QQuickItem* overlay = nullptr;
    for (QQuickItem* child : content->childItems())
        if (child->inherits("QQuickOverlay"))
            overlay = child;
    // The popups, the topmost first: the one under the pointer takes the press; below a
    // modal one nothing does (its dimmer, or the overlay, blocks it).
    if (overlay && overlay->isVisible()) {
        for (QQuickItem* item : topmostFirst(overlay)) {
            if (!item->isVisible() || !item->inherits("QQuickPopupItem"))
                continue;
            if (item->contains(item->mapFromScene(scenePoint))) {
                QQuickItem* target = pressTarget(item, scenePoint);
                return target ? textItemOf(target) : nullptr;
            }
            if (item->parent() && item->parent()->property("modal").toBool())
                return nullptr;
        }
    }
    for (QQuickItem* child : topmostFirst(content)) {
        if (child == overlay)
            continue;
        if (QQuickItem* target = pressTarget(child, scenePoint))
            return textItemOf(target);
    }
    return nullptr;
}

bool LumarokEditMenu::offersMenu(const QQuickItem* item)
{
    if (!item || !isTextItem(item) || !item->isVisible() || !item->isEnabled())
        return false;
    if (!item->property("readOnly").toBool())
        return true;
    return item->property("selectByMouse").toBool() || item->property("selectByKeyboard").toBool();
}

bool LumarokEditMenu::open(QQuickItem* field, const QPointF& scenePoint, bool byKeys)
{
    QQuickWindow* window = field ? field->window() : nullptr;
    QQmlEngine* engine = field ? qmlEngine(field) : nullptr;
    if (!window || !engine || !window->contentItem())
        return false;
    QObject* menu = menuOf(window);
    if (!menu) {
        // One per window, in the engine's root context (the catalog's `L`), going with the
        // window's content.
        QQmlComponent component(engine, QUrl(QStringLiteral("qrc:/lumarok/imports/Lumarok/Kit/LumarokEditMenu.qml")));
        menu = component.beginCreate(engine->rootContext());
        if (!menu) {
            qWarning("%s", qPrintable(component.errorString()));
            return false;
        }
        QQmlEngine::setObjectOwnership(menu, QQmlEngine::CppOwnership);
        menu->setObjectName(menuName);
        menu->setParent(window->contentItem());
        menu->setProperty("parent", QVariant::fromValue(window->contentItem()));
        component.completeCreate();
    }
    const QPointF at = window->contentItem()->mapFromScene(scenePoint);
    return QMetaObject::invokeMethod(menu, "openFor", Q_ARG(QVariant, QVariant::fromValue(field)),
                                     Q_ARG(QVariant, at.x()), Q_ARG(QVariant, at.y()), Q_ARG(QVariant, byKeys));
}

void LumarokEditMenu::apply(QQuickItem* field, const QString& action)
{
    if (!field || !isTextItem(field))
        return;
    if (action == QLatin1String("undo"))
        sendKey(field, QKeySequence::Undo);
    else if (action == QLatin1String("redo"))
        sendKey(field, QKeySequence::Redo);
    else if (action == QLatin1String("cut"))
        sendKey(field, QKeySequence::Cut);
    else if (action == QLatin1String("paste"))
        sendKey(field, QKeySequence::Paste);
    else if (action == QLatin1String("delete"))
        sendKey(field, Qt::Key_Delete, Qt::NoModifier);
    else if (action == QLatin1String("copy"))
        QMetaObject::invokeMethod(field, "copy");
    else if (action == QLatin1String("selectAll"))
        QMetaObject::invokeMethod(field, "selectAll");
}

bool LumarokEditMenu::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease && type != QEvent::KeyPress)
        return false;
    auto* window = qobject_cast<QQuickWindow*>(watched);
    if (!window)
        return false;
    if (type == QEvent::MouseButtonRelease) {
        if (static_cast<QMouseEvent*>(event)->button() != Qt::RightButton || !swallowingRelease_)
            return false;
        swallowingRelease_ = false;
        return true;
    }
    // A menu already open takes what comes (a press outside closes it).
    if (menuShown(window))
        return false;
    if (type == QEvent::MouseButtonPress) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        swallowingRelease_ = false;
        if (mouse->button() != Qt::RightButton)
            return false;
        QQuickItem* field = textItemAt(window, mouse->scenePosition());
        if (!offersMenu(field))
            return false;
        if (!field->hasActiveFocus())
            field->forceActiveFocus(Qt::MouseFocusReason);
        if (!open(field, mouse->scenePosition(), false))
            return false;
        swallowingRelease_ = true;
        return true;
    }
    auto* key = static_cast<QKeyEvent*>(event);
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
    const bool menuKey = (key->key() == Qt::Key_Menu && modifiers == Qt::NoModifier)
                         || (key->key() == Qt::Key_F10 && modifiers == Qt::ShiftModifier);
    if (!menuKey || key->isAutoRepeat())
        return false;
    QQuickItem* field = window->activeFocusItem();
    if (!offersMenu(field))
        return false;
    // At the caret, inside the field's box.
    const QRectF caret = field->property("cursorRectangle").toRectF();
    const QPointF at(std::clamp(caret.left(), 0.0, std::max(0.0, field->width())),
                     std::clamp(caret.bottom(), 0.0, std::max(0.0, field->height())));
    return open(field, field->mapToScene(at), true);
}

bool LumarokEditingFunctions::clipboardHasText() const
{
    const QClipboard* clipboard = QGuiApplication::clipboard();
    return clipboard && !clipboard->text().isEmpty();
}

} // namespace lumarok
