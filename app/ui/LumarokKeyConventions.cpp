#include "app/ui/LumarokKeyConventions.h"

#include <QCoreApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMetaObject>
#include <QQuickItem>
#include <QQuickWindow>

#include <utility>

namespace lumarok {

void LumarokKeyConventions::install()
{
    static LumarokKeyConventions* installed = nullptr;
    QCoreApplication* application = QCoreApplication::instance();
    if (installed || !application)
        return;
    installed = new LumarokKeyConventions(application);
    application->installEventFilter(installed);
}

bool LumarokKeyConventions::dropsRepeat(int key, const QQuickItem* focus)
{
    const bool typesText = focus && (focus->inherits("QQuickTextInput") || focus->inherits("QQuickTextEdit"));
    switch (key) {
    case Qt::Key_Space:
        return !typesText;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // A multi-line field breaks lines on; a one-line field's Return acts once.
        return !(focus && focus->inherits("QQuickTextEdit"));
    default:
        return false;
    }
}

bool LumarokKeyConventions::dropsKey(const QKeyEvent& key, const QQuickItem* focus)
{
    Held& held = held_[key.key()];
    const quint64 time = key.timestamp();
    if (key.type() == QEvent::KeyRelease) {
        held.lastRelease = time;
        // Once a hold has dropped a repeat, one release passes (Space clicks on it): the
        // first that Qt does not mark, which may be the last one.
        const bool drop = (key.isAutoRepeat() && dropsRepeat(key.key(), focus)) || (held.repeating && held.released);
        held.released = held.released || !drop;
        return drop;
    }
    // A time stamp of 0 says nothing of when the key came.
    const bool again = key.isAutoRepeat() || (time != 0 && time == held.lastRelease);
    if (!again)
        held = Held{held.lastRelease, false, false, focus};
    // A repeat of an action key that reaches another control than the one the key was
    // pressed on (its action moved the focus) acts there not at all.
    const bool actionKey = key.key() == Qt::Key_Space || key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter;
    const bool drop = again && (dropsRepeat(key.key(), focus) || (actionKey && focus != held.origin));
    held.repeating = held.repeating || drop;
    return drop;
}

bool LumarokKeyConventions::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        // Before the window hands the key to its focused item.
        auto* window = qobject_cast<QQuickWindow*>(watched);
        auto* key = static_cast<QKeyEvent*>(event);
        if (window)
            tabPressed_ = event->type() == QEvent::KeyPress
                          && (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab);
        return window && dropsKey(*key, window->activeFocusItem());
    }
    case QEvent::MouseButtonPress:
        tabPressed_ = false;
        return false;
    case QEvent::FocusIn: {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (tabPressed_ && (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason)
            && watched->inherits("QQuickTextInput"))
            QMetaObject::invokeMethod(watched, "selectAll");
        return false;
    }
    default:
        return false;
    }
}

} // namespace lumarok
