#include "app/ui/LumarokKeyConventions.h"

#include <QCoreApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMetaObject>
#include <QQuickItem>
#include <QQuickWindow>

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
        return window && key->isAutoRepeat() && dropsRepeat(key->key(), window->activeFocusItem());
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
