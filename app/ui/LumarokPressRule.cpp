#include "app/ui/LumarokPressRule.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLoggingCategory>
#include <QMouseEvent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStyleHints>

#include <algorithm>
#include <cmath>

#include "app/ui/LumarokKeyConventions.h"

namespace lumarok {

namespace {

// What the rule arms and swallows, off unless asked for
// (QT_LOGGING_RULES="lumarok.kit.press.debug=true").
Q_LOGGING_CATEGORY(pressLog, "lumarok.kit.press", QtWarningMsg)

LumarokPressRule* theRule = nullptr;

// Posted as the rule notes the input being handled: it comes once that input's handling
// (and any other input Qt hands out in the same pass) is over.
const QEvent::Type inputHandledEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

class InputHandled : public QEvent {
public:
    explicit InputHandled(quint64 serial) : QEvent(inputHandledEvent), serial(serial) {}
    const quint64 serial;
};

int interval()
{
    return QGuiApplication::styleHints()->mouseDoubleClickInterval();
}

// How far a second press may lie from the first on either axis and still be the same place.
qreal nearness()
{
    const QStyleHints* hints = QGuiApplication::styleHints();
    return std::max(hints->mouseDoubleClickDistance(), hints->startDragDistance());
}

bool within(quint64 earlier, quint64 later)
{
    return earlier != 0 && later != 0 && later >= earlier && later - earlier <= quint64(std::max(0, interval()));
}

} // namespace

void LumarokPressRule::install()
{
    QCoreApplication* application = QCoreApplication::instance();
    if (theRule || !application)
        return;
    theRule = new LumarokPressRule(application);
    application->installEventFilter(theRule);
}

int LumarokPressRule::ruleKey(int key)
{
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return Qt::Key_Return;
    case Qt::Key_Space:
        return Qt::Key_Space;
    default:
        return 0;
    }
}

bool LumarokPressRule::isModifier(int key)
{
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Meta:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_ScrollLock:
        return true;
    default:
        return false;
    }
}

QWindow* LumarokPressRule::windowOf(QObject* object)
{
    if (!object)
        return nullptr;
    if (auto* window = qobject_cast<QWindow*>(object))
        return window;
    if (auto* item = qobject_cast<QQuickItem*>(object))
        return item->window();
    // A popup: the item it stands over.
    if (auto* parent = object->property("parent").value<QQuickItem*>())
        return parent->window();
    return nullptr;
}

QPointF LumarokPressRule::pointOf(const QEvent* event)
{
    return static_cast<const QMouseEvent*>(event)->globalPosition();
}

void LumarokPressRule::acted(QObject* by)
{
    if (!theRule || theRule->handling_.kind == Kind::none)
        return;
    const Input& input = theRule->handling_;
    if (QWindow* window = windowOf(by); window && input.window && window != input.window)
        return;
    theRule->armed_ = input;
    qCDebug(pressLog) << "armed by" << by << (input.kind == Kind::key ? "key" : "pointer") << input.key << "at"
                      << input.time;
}

void LumarokPressRule::forget()
{
    if (!theRule)
        return;
    theRule->armed_ = Input{};
    theRule->decided_ = Decided{};
}

bool LumarokPressRule::armed()
{
    return theRule && theRule->armed_.kind != Kind::none;
}

LumarokPressRule::Input LumarokPressRule::keyInput(int rule, const QKeyEvent& key, QWindow* window)
{
    const auto* quick = qobject_cast<QQuickWindow*>(window);
    const bool types = !LumarokKeyConventions::dropsRepeat(rule, quick ? quick->activeFocusItem() : nullptr);
    return Input{Kind::key, rule, key.timestamp(), {}, key.nativeScanCode() != 0, types, window};
}

void LumarokPressRule::handle(const Input& input)
{
    handling_ = input;
    QCoreApplication::postEvent(this, new InputHandled(++handlingSerial_), Qt::HighEventPriority);
}

bool LumarokPressRule::event(QEvent* event)
{
    if (event->type() == inputHandledEvent) {
        if (static_cast<InputHandled*>(event)->serial == handlingSerial_)
            handling_ = Input{};
        return true;
    }
    return QObject::event(event);
}

bool LumarokPressRule::keyWithinInterval(int key, quint64 time, bool native) const
{
    // Space in a text field and Return in a multi-line one type: asked of the control the
    // press that acted went to, not of the one that has the focus now (a button's Space
    // that opened a sheet with its name selected: the same Space again would replace it).
    return armed_.kind == Kind::key && armed_.key == key && armed_.native == native && within(armed_.time, time)
           && !armed_.types;
}

bool LumarokPressRule::pointerWithinInterval(const QPointF& point, quint64 time) const
{
    if (armed_.kind != Kind::pointer || !within(armed_.time, time))
        return false;
    const qreal near = nearness();
    return std::abs(point.x() - armed_.point.x()) <= near && std::abs(point.y() - armed_.point.y()) <= near;
}

bool LumarokPressRule::isRepeat(const QKeyEvent& key) const
{
    // X sends a held key as a release and a press of one time; Qt marks only the pairs it
    // finds queued together.
    const quint64 time = key.timestamp();
    return key.isAutoRepeat() || (time != 0 && keys_.value(ruleKey(key.key())).lastRelease == time);
}

bool LumarokPressRule::decideKeyPress(const QKeyEvent& key) const
{
    const int rule = ruleKey(key.key());
    if (!rule)
        return false;
    if (decided_.valid && decided_.key == key.key() && decided_.time == key.timestamp()
        && decided_.scanCode == key.nativeScanCode())
        return decided_.swallow;
    if (isRepeat(key))
        return keys_.value(rule).swallowing;
    return keyWithinInterval(rule, key.timestamp(), key.nativeScanCode() != 0);
}

bool LumarokPressRule::keyPress(const QKeyEvent& key, QWindow* window, bool fromOverride)
{
    const int rule = ruleKey(key.key());
    if (!rule) {
        // Another key: what follows is no second press of the one that acted. A modifier
        // (Shift of Shift+Tab) or a held key's repeat changes nothing.
        handling_ = Input{};
        if (!isModifier(key.key()) && !key.isAutoRepeat())
            disarm();
        return false;
    }
    // Decided at its shortcut override (which the window hands on to the focused item and
    // the items around it): the override's later stops and the press that follows go the
    // same way.
    if (decided_.valid && decided_.key == key.key() && decided_.time == key.timestamp()
        && decided_.scanCode == key.nativeScanCode()) {
        const bool swallow = decided_.swallow;
        if (!fromOverride) {
            decided_.valid = false;
            if (!swallow)
                handle(keyInput(rule, key, window));
        }
        return swallow;
    }
    if (isRepeat(key)) {
        // A held key: its repeats go where its press went (the key conventions drop them).
        handling_ = Input{};
        return keys_.value(rule).swallowing;
    }
    bool swallow = false;
    if (keyWithinInterval(rule, key.timestamp(), key.nativeScanCode() != 0)) {
        qCDebug(pressLog) << "swallows key" << rule << "at" << key.timestamp() << "armed at" << armed_.time;
        swallow = true;
        // The burst goes on: the interval counts from this press.
        armed_.time = key.timestamp();
    } else {
        disarm();
    }
    keys_[rule].swallowing = swallow;
    if (fromOverride)
        decided_ = Decided{key.key(), key.timestamp(), key.nativeScanCode(), swallow, true};
    else
        decided_.valid = false;
    if (swallow)
        handling_ = Input{};
    else
        handle(keyInput(rule, key, window));
    return swallow;
}

bool LumarokPressRule::swallows(QObject* watched, QEvent* event)
{
    if (!theRule)
        return false;
    switch (event->type()) {
    case QEvent::ShortcutOverride:
        return theRule->decideKeyPress(*static_cast<QKeyEvent*>(event));
    case QEvent::KeyPress:
        return watched && watched->isWindowType()
               && theRule->decideKeyPress(*static_cast<QKeyEvent*>(event));
    case QEvent::KeyRelease: {
        const auto* key = static_cast<QKeyEvent*>(event);
        const int rule = ruleKey(key->key());
        return watched && watched->isWindowType() && rule && theRule->keys_.value(rule).swallowing;
    }
    case QEvent::MouseButtonPress: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        return watched && watched->isWindowType() && mouse->button() == Qt::LeftButton
               && theRule->pointerWithinInterval(pointOf(event), mouse->timestamp());
    }
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease:
        return watched && watched->isWindowType() && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton
               && theRule->swallowingButton_;
    default:
        return false;
    }
}

bool LumarokPressRule::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::ShortcutOverride) {
        // Sent to the focused item before the press itself, and before any shortcut: the
        // press is decided here.
        auto* key = static_cast<QKeyEvent*>(event);
        if (!keyPress(*key, QGuiApplication::focusWindow(), true))
            return false;
        key->accept();
        return true;
    }
    // What the window system hands a window; items get the same events from the window.
    if (!watched->isWindowType())
        return false;
    auto* window = static_cast<QWindow*>(watched);
    switch (type) {
    case QEvent::KeyPress:
        return keyPress(*static_cast<QKeyEvent*>(event), window, false);
    case QEvent::KeyRelease: {
        const auto* key = static_cast<QKeyEvent*>(event);
        const int rule = ruleKey(key->key());
        handling_ = Input{};
        if (!rule)
            return false;
        KeyState& state = keys_[rule];
        state.lastRelease = key->timestamp();
        if (state.swallowing)
            return true;
        // Space clicks on its release.
        if (!key->isAutoRepeat())
            handle(keyInput(rule, *key, window));
        return false;
    }
    case QEvent::MouseButtonPress: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        handling_ = Input{};
        if (mouse->button() != Qt::LeftButton) {
            disarm();
            return false;
        }
        if (pointerWithinInterval(pointOf(event), mouse->timestamp())) {
            qCDebug(pressLog) << "swallows a click at" << pointOf(event) << mouse->timestamp() << "armed at" << armed_.time;
            swallowingButton_ = true;
            armed_.time = mouse->timestamp();
            return true;
        }
        disarm();
        swallowingButton_ = false;
        handle(Input{Kind::pointer, 0, mouse->timestamp(), pointOf(event), false, false, window});
        return false;
    }
    case QEvent::MouseButtonDblClick: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        handling_ = Input{};
        if (mouse->button() != Qt::LeftButton)
            return false;
        if (swallowingButton_)
            return true;
        handle(Input{Kind::pointer, 0, mouse->timestamp(), pointOf(event), false, false, window});
        return false;
    }
    case QEvent::MouseButtonRelease: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        handling_ = Input{};
        if (mouse->button() != Qt::LeftButton)
            return false;
        if (swallowingButton_) {
            swallowingButton_ = false;
            return true;
        }
        handle(Input{Kind::pointer, 0, mouse->timestamp(), pointOf(event), false, false, window});
        return false;
    }
    case QEvent::MouseMove: {
        // The pointer went elsewhere: a press back here is a press of its own.
        if (armed_.kind == Kind::pointer) {
            const QPointF point = pointOf(event);
            const qreal near = nearness();
            if (std::abs(point.x() - armed_.point.x()) > near || std::abs(point.y() - armed_.point.y()) > near)
                disarm();
        }
        return false;
    }
    case QEvent::Wheel:
    case QEvent::TouchBegin:
        disarm();
        return false;
    default:
        return false;
    }
}

} // namespace lumarok
