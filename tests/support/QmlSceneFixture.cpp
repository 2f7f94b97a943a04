#include "tests/support/QmlSceneFixture.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QQmlComponent>
#include <QQmlContext>
#include <QStyleHints>
#include <QWindow>
#include <xcb/xcb.h>

#include <gtest/gtest.h>

#include "app/core/AppLocaleManager.h"
#include "app/core/AppPreferences.h"
#include "app/core/LocalizedTexts.h"
#include "app/ui/LumarokKit.h"
#include "app/ui/LumarokPressRule.h"

namespace {
// Qt's key event types, named before Xlib's KeyPress and KeyRelease macros hide them.
constexpr QEvent::Type qtKeyPress = QEvent::KeyPress;
constexpr QEvent::Type qtKeyRelease = QEvent::KeyRelease;
} // namespace

// Last: Xlib defines macros (Bool, None, Status) that Qt's headers use as names.
#include <X11/Xlib.h>
#include <X11/XKBlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace testsupport {

namespace {

QmlSceneFixture* current = nullptr;

// How long settle() waits for frames and the input helpers for their input to reach the
// scene: enough for the first frame of a large window drawn by the software renderer of a
// machine whose every core is busy (seconds there), and far inside ctest's 180 s per test.
constexpr int frameLimitMs = 30000;
constexpr int inputLimitMs = 30000;

class MemoryPreferencesStore final : public lumarok::AppPreferencesStoreProtocol {
public:
    lumarok::AppPreferences load() const override { return preferences; }
    void save(const lumarok::AppPreferences& value) override { preferences = value; }
    lumarok::AppPreferences preferences;
};

// A message that fails the scene: QML's own, and the focus keeper's report of a landing
// on a control whose Return or Space acts at once ("lumarok.kit.focus").
bool isQmlMessage(const QMessageLogContext& context)
{
    const QByteArray category = context.category ? QByteArray(context.category) : QByteArray();
    return category == "qml" || category == "js" || category.startsWith("qt.qml") || category.startsWith("qt.quick")
        || category.startsWith("qt.svg") || category == "lumarok.kit.focus"
        || (context.file && QByteArray(context.file).contains(".qml"));
}

void collectItems(QQuickItem* item, QList<QQuickItem*>& out)
{
    if (!item)
        return;
    out.append(item);
    for (QQuickItem* child : item->childItems())
        collectItems(child, out);
}

// The Qt Quick windows of the process on screen: the scene's and any other (an overlay
// panel, a window the scene opened).
QList<QPointer<QQuickWindow>> exposedQuickWindows()
{
    QList<QPointer<QQuickWindow>> windows;
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        if (auto* quick = qobject_cast<QQuickWindow*>(window); quick && quick->isExposed())
            windows.append(quick);
    }
    return windows;
}

// Runs the events queued and then the deletions that wait for the event loop, as the
// application's loop does after each of its passes. The test's own body runs outside any
// event loop: a `deleteLater` that a change made from there asked for (a Loader let go as
// the test scrolled the view, a popup's item as it closed) waits for the loop level it was
// asked at, which plain processEvents() never leaves, and would otherwise outlive the
// scene's later steps.
// A `maxMs` of -1 runs what is queued once, with no limit of time.
void runEventsAsTheLoopDoes(QEventLoop::ProcessEventsFlags flags, int maxMs = -1)
{
    if (maxMs < 0)
        QCoreApplication::processEvents(flags);
    else
        QCoreApplication::processEvents(flags, maxMs);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A round trip on Qt's own X connection: what Qt sent (maps, shapes, raises) has reached
// the server.
void syncQtConnection()
{
    if (auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr)
        std::free(xcb_get_input_focus_reply(x11->connection(), xcb_get_input_focus(x11->connection()), nullptr));
}

// Whether the item or one around it is drawn fully transparent (kept in its place, unseen).
bool transparent(const QQuickItem* item)
{
    for (; item; item = item->parentItem())
        if (item->opacity() == 0)
            return true;
    return false;
}

QString describePoint(const QPoint& point)
{
    return QStringLiteral("(%1, %2)").arg(point.x()).arg(point.y());
}

} // namespace

struct QmlSceneFixture::XInput {
    Display* display = XOpenDisplay(nullptr);
    ~XInput()
    {
        if (display)
            XCloseDisplay(display);
    }
    // Where the X server has the pointer, on the root window.
    QPoint pointer() const
    {
        ::Window root = 0, child = 0;
        int rootX = 0, rootY = 0, windowX = 0, windowY = 0;
        unsigned int mask = 0;
        if (!display
            || !XQueryPointer(display, DefaultRootWindow(display), &root, &child, &rootX, &rootY, &windowX, &windowY,
                              &mask))
            return QPoint(-1, -1);
        return QPoint(rootX, rootY);
    }
};

// The pointer events that reach a window of the process, whichever: once the fixture's
// XTest input is among them, the scene has had it (the sentinel of every pointer helper).
// It is asked before the kit's filters (installed after them), so it also counts what the
// kit swallows (a second press of a double click). It notes when the last key or button
// came (pausePastADoubleClick).
class QmlSceneFixture::InputProbe final : public QObject {
public:
    InputProbe() { sinceKeyOrButton.start(); }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!watched->isWindowType())
            return false;
        switch (event->type()) {
        case qtKeyPress:
        case qtKeyRelease:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseButtonRelease:
            sinceKeyOrButton.restart();
            break;
        default:
            break;
        }
        if (event->type() == qtKeyRelease)
            ++keyReleases;
        switch (event->type()) {
        case QEvent::MouseMove:
            ++moves;
            lastMove = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
            break;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            ++presses;
            pressed = static_cast<QWindow*>(watched);
            break;
        case QEvent::MouseButtonRelease:
            ++releases;
            break;
        case QEvent::Wheel:
            ++wheels;
            break;
        case QEvent::Leave:
            ++leaves;
            break;
        case QEvent::Enter:
            ++enters;
            break;
        default:
            break;
        }
        return false;
    }

    int moves = 0;
    QPoint lastMove{-1, -1};
    int presses = 0;
    QPointer<QWindow> pressed;
    int releases = 0;
    int wheels = 0;
    int leaves = 0;
    int enters = 0;
    int keyReleases = 0;
    // Wall time since a key or button last went down or up in a window of the process.
    QElapsedTimer sinceKeyOrButton;
};

QmlSceneFixture::QmlSceneFixture(const QString& locale)
    : localeManager_(std::make_unique<lumarok::AppLocaleManager>(std::make_shared<MemoryPreferencesStore>(),
                                                                  [] { return QStringLiteral("en_US"); }))
    , input_(std::make_unique<XInput>())
    , probe_(std::make_unique<InputProbe>())
{
    current = this;
    previousHandler_ = qInstallMessageHandler(&QmlSceneFixture::messageHandler);
    engine_.setOutputWarningsToStandardError(false);
    QObject::connect(&engine_, &QQmlEngine::warnings, &engine_, [this](const QList<QQmlError>& errors) {
        for (const QQmlError& error : errors)
            record(error.toString());
    });
    lumarok::kit::install(engine_);
    // After the kit's filters, so it is asked before them.
    QCoreApplication::instance()->installEventFilter(probe_.get());
    // A scene of its own: no press of an earlier scene counts as the first of a double one.
    lumarok::LumarokPressRule::forget();
    localeManager_->setResolvedLocale(locale);
    texts_ = std::make_unique<lumarok::LocalizedTexts>(localeManager_.get());
    engine_.rootContext()->setContextProperty(QStringLiteral("L"), texts_.get());
    engine_.rootContext()->setContextProperty(QStringLiteral("localeManager"), localeManager_.get());
}

QmlSceneFixture::~QmlSceneFixture()
{
    delete root_.data();
    view_.reset();
    qInstallMessageHandler(previousHandler_);
    current = nullptr;
    if (!warnings_.isEmpty())
        ADD_FAILURE() << "QML warnings:\n" << warnings_.join('\n').toStdString();
}

void QmlSceneFixture::messageHandler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (current && type != QtDebugMsg && type != QtInfoMsg && isQmlMessage(context))
        current->record(message);
    if (current && current->previousHandler_)
        current->previousHandler_(type, context, message);
    else
        qt_message_output(type, context, message);
}

bool QmlSceneFixture::loadComponent(const QByteArray& qml, const QSize& viewSize)
{
    QQmlComponent component(&engine_);
    component.setData(qml, QUrl(QStringLiteral("file:///scene/Scene.qml")));
    return show(component, viewSize);
}

bool QmlSceneFixture::loadFile(const QUrl& url, const QSize& viewSize)
{
    QQmlComponent component(&engine_, url);
    return show(component, viewSize);
}

bool QmlSceneFixture::show(QQmlComponent& component, const QSize& viewSize)
{
    QObject* object = component.create();
    if (!object) {
        for (const QQmlError& error : component.errors())
            record(error.toString());
        return false;
    }
    root_ = object;
    QQuickWindow* shown = qobject_cast<QQuickWindow*>(object);
    if (auto* item = qobject_cast<QQuickItem*>(object)) {
        view_ = std::make_unique<QQuickView>(&engine_, nullptr);
        view_->setColor(QColor(8, 8, 26));
        view_->setResizeMode(QQuickView::SizeViewToRootObject);
        view_->setGeometry(QRect(QPoint(20, 20), viewSize));
        item->setParentItem(view_->contentItem());
        view_->show();
        shown = view_.get();
    }
    if (!shown)
        return false;
    if (!shown->isVisible())
        shown->show();
    const bool exposed = waitUntil([shown] { return shown->isExposed(); });
    settle();
    return exposed;
}

QQuickWindow* QmlSceneFixture::window() const
{
    if (view_)
        return view_.get();
    return qobject_cast<QQuickWindow*>(root_);
}

void QmlSceneFixture::setLocale(const QString& locale)
{
    localeManager_->setResolvedLocale(locale);
    settle();
}

QQuickItem* QmlSceneFixture::findByObjectName(const QString& name) const
{
    QList<QQuickItem*> items;
    if (QQuickWindow* w = window())
        collectItems(w->contentItem(), items);
    for (QQuickItem* item : items) {
        if (item->objectName() == name && item->isVisible())
            return item;
    }
    return nullptr;
}

QQuickItem* QmlSceneFixture::findByText(const QString& text) const
{
    QList<QQuickItem*> items;
    if (QQuickWindow* w = window())
        collectItems(w->contentItem(), items);
    for (QQuickItem* item : items) {
        const QVariant value = item->property("text");
        if (item->isVisible() && value.typeId() == QMetaType::QString && value.toString() == text)
            return item;
    }
    return nullptr;
}

QStringList QmlSceneFixture::visibleTexts() const
{
    QList<QQuickItem*> items;
    if (QQuickWindow* w = window())
        collectItems(w->contentItem(), items);
    QStringList texts;
    for (QQuickItem* item : items) {
        // What the user reads: text items (a button's text is shown by one of them).
        if (!item->inherits("QQuickText") && !item->inherits("QQuickTextInput") && !item->inherits("QQuickTextEdit"))
            continue;
        const QVariant value = item->property("text");
        if (item->isVisible() && !transparent(item) && value.typeId() == QMetaType::QString && !value.toString().isEmpty())
            texts.append(value.toString());
    }
    return texts;
}

void QmlSceneFixture::click(QQuickItem* item)
{
    if (!item) {
        ADD_FAILURE() << "nothing to click";
        return;
    }
    click(item, QPointF(item->width() / 2, item->height() / 2));
}

void QmlSceneFixture::click(QQuickItem* item, const QPointF& at)
{
    moveTo(item, at);
    Display* display = input_->display;
    if (!item || !display)
        return;
    pressAndRelease(Button1, item->mapToGlobal(at).toPoint());
    settle();
}

void QmlSceneFixture::pressAndRelease(unsigned int button, const QPoint& at)
{
    Display* display = input_->display;
    const int presses = probe_->presses;
    const int releases = probe_->releases;
    XTestFakeButtonEvent(display, button, True, CurrentTime);
    XTestFakeButtonEvent(display, button, False, CurrentTime);
    XSync(display, False);
    // The release has reached the scene, or the window that took the press is gone (a
    // click that closes it): the click is done. Outside the process's windows no one here
    // sees it.
    if (!QGuiApplication::topLevelAt(at))
        return;
    awaitInput(
        [&] {
            return probe_->releases > releases
                || (probe_->presses > presses && (!probe_->pressed || !probe_->pressed->isVisible()));
        },
        QStringLiteral("the click at %1").arg(describePoint(at)));
}

bool QmlSceneFixture::awaitInput(const std::function<bool()>& arrived, const QString& what)
{
    if (inputTimedOut_)
        return arrived();
    if (waitUntil(arrived, inputLimitMs))
        return true;
    inputTimedOut_ = true;
    ADD_FAILURE() << what.toStdString() << " reached no window of the test within " << inputLimitMs / 1000 << " s";
    return false;
}

void QmlSceneFixture::rightClick(QQuickItem* item)
{
    clickMiddleWith(item, Button3);
}

void QmlSceneFixture::middleClick(QQuickItem* item)
{
    clickMiddleWith(item, Button2);
}

void QmlSceneFixture::clickMiddleWith(QQuickItem* item, unsigned int button)
{
    if (!item) {
        ADD_FAILURE() << "nothing to click";
        return;
    }
    const QPointF middle(item->width() / 2, item->height() / 2);
    moveTo(item, middle);
    if (!input_->display)
        return;
    pressAndRelease(button, item->mapToGlobal(middle).toPoint());
    settle();
}

bool QmlSceneFixture::holdToDrag(QQuickItem* item, const QPointF& from)
{
    const QPoint start = item->mapToGlobal(from).toPoint();
    movePointer(start);
    const int presses = probe_->presses;
    XTestFakeButtonEvent(input_->display, Button1, True, CurrentTime);
    XSync(input_->display, False);
    // Outside the process's windows no one here sees the press; the steps and the release
    // follow all the same, so that no button stays held.
    if (QGuiApplication::topLevelAt(start))
        awaitInput([&] { return probe_->presses > presses; },
                   QStringLiteral("the press at %1").arg(describePoint(start)));
    settle();
    return probe_->presses > presses;
}

void QmlSceneFixture::drag(QQuickItem* item, const QPointF& from, const QPointF& to, int steps,
                           const std::function<void()>& whileHeld)
{
    Display* display = input_->display;
    if (!item || !display) {
        ADD_FAILURE() << "no item, or no X display";
        return;
    }
    // Screen points fixed at the start: the item may move under the pointer.
    const QPointF start = item->mapToGlobal(from);
    const QPointF end = item->mapToGlobal(to);
    const bool taken = holdToDrag(item, from);
    for (int step = 1; step <= steps; ++step)
        movePointer((start + (end - start) * (double(step) / steps)).toPoint(), taken);
    if (whileHeld)
        whileHeld();
    const int releases = probe_->releases;
    XTestFakeButtonEvent(display, Button1, False, CurrentTime);
    XSync(display, False);
    // The press's window has the pointer until the release, wherever it is.
    if (taken && probe_->pressed && probe_->pressed->isVisible())
        awaitInput([&] { return probe_->releases > releases || !probe_->pressed || !probe_->pressed->isVisible(); },
                   QStringLiteral("the release at %1").arg(describePoint(end.toPoint())));
    settle();
}

void QmlSceneFixture::dragAtPace(QQuickItem* item, const QPointF& from, const QPointF& to, int steps, int stepMs,
                                 int pauseMs)
{
    Display* display = input_->display;
    if (!item || !display || steps < 1) {
        ADD_FAILURE() << "no item, no steps, or no X display";
        return;
    }
    const QPointF start = item->mapToGlobal(from);
    const QPointF end = item->mapToGlobal(to);
    const bool taken = holdToDrag(item, from);
    const int releases = probe_->releases;
    const auto stepTo = [&](int step) { return (start + (end - start) * (double(step) / steps)).toPoint(); };
    // The first half one by one as the scene takes each (the drag under way whatever the
    // scene does meanwhile: moves that reach Qt together count as one), the rest at the
    // pace: XTest's delay, the server takes each request that much after the one before.
    const int awaited = steps / 2;
    for (int step = 1; step <= awaited; ++step)
        movePointer(stepTo(step), taken);
    for (int step = awaited + 1; step <= steps; ++step) {
        const QPoint at = stepTo(step);
        XTestFakeMotionEvent(display, DefaultScreen(display), at.x(), at.y(),
                             static_cast<unsigned long>(std::max(1, stepMs)));
    }
    XTestFakeButtonEvent(display, Button1, False, pauseMs > 0 ? static_cast<unsigned long>(pauseMs) : CurrentTime);
    XFlush(display);
    if (taken && probe_->pressed && probe_->pressed->isVisible())
        awaitInput([&] { return probe_->releases > releases || !probe_->pressed || !probe_->pressed->isVisible(); },
                   QStringLiteral("the release at %1").arg(describePoint(end.toPoint())));
    settle();
}

void QmlSceneFixture::moveTo(QQuickItem* item, const QPointF& at)
{
    if (!item || !input_->display) {
        ADD_FAILURE() << "no item, or no X display";
        return;
    }
    movePointer(item->mapToGlobal(at).toPoint());
}

void QmlSceneFixture::movePointer(const QPoint& point, bool buttonHeld)
{
    Display* display = input_->display;
    const QPoint was = input_->pointer();
    const bool wasInside = QGuiApplication::topLevelAt(was) != nullptr;
    // With a button held the window that took the press gets every move, wherever it goes.
    const bool inside = buttonHeld || QGuiApplication::topLevelAt(point) != nullptr;
    // A move to where the pointer already is sends nothing: first a step beside it, seen
    // by the scene on its own (Qt passes on no move to where it last saw the pointer), so
    // that the scene gets the move that the wait below looks for. Without a button held
    // the step goes past the double-click distance of any press near here (and past the
    // kit's nearness of a second press, the larger of that and the drag distance), so that
    // a click here is one click however soon it follows the last one.
    const int near = std::max(QGuiApplication::styleHints()->mouseDoubleClickDistance(),
                              QGuiApplication::styleHints()->startDragDistance());
    const int away = buttonHeld ? 1 : 2 * near + 1;
    const QPoint off = was - point;
    QWindow* here = QGuiApplication::topLevelAt(was);
    // From outside every window of the process into one: the window sees the pointer
    // enter where it comes in, and no move to that point (Qt saw it there already). It comes
    // in beside the point, then moves there.
    if (!buttonHeld && !wasInside && inside) {
        QWindow* target = QGuiApplication::topLevelAt(point);
        for (const QPoint step : {QPoint(-away, 0), QPoint(away, 0), QPoint(0, -away), QPoint(0, away)}) {
            if (QGuiApplication::topLevelAt(point + step) != target)
                continue;
            const int enters = probe_->enters;
            XTestFakeMotionEvent(display, DefaultScreen(display), point.x() + step.x(), point.y() + step.y(),
                                 CurrentTime);
            XSync(display, False);
            awaitInput([&] { return probe_->enters > enters; },
                       QStringLiteral("the pointer's way into the window at %1").arg(describePoint(point + step)));
            break;
        }
    }
    if (inside && here && (off.isNull() || (!buttonHeld && std::abs(off.x()) < away && std::abs(off.y()) < away))) {
        QPoint beside(point.x() + (point.x() > 0 ? -1 : 1), point.y());
        for (const QPoint step : {QPoint(-away, 0), QPoint(away, 0), QPoint(0, -away), QPoint(0, away)}) {
            if (QGuiApplication::topLevelAt(point + step) == here) {
                beside = point + step;
                break;
            }
        }
        const int moves = probe_->moves;
        XTestFakeMotionEvent(display, DefaultScreen(display), beside.x(), beside.y(), CurrentTime);
        XSync(display, False);
        awaitInput([&] { return probe_->moves > moves && probe_->lastMove == beside; },
                   QStringLiteral("the pointer's move to %1").arg(describePoint(beside)));
    }
    const int moves = probe_->moves;
    const int leaves = probe_->leaves;
    XTestFakeMotionEvent(display, DefaultScreen(display), point.x(), point.y(), CurrentTime);
    XSync(display, False);
    if (inside)
        awaitInput([&] { return probe_->moves > moves && probe_->lastMove == point; },
                   QStringLiteral("the pointer's move to %1").arg(describePoint(point)));
    else if (wasInside)
        awaitInput([&] { return probe_->leaves > leaves; },
                   QStringLiteral("the pointer leaving for %1").arg(describePoint(point)));
    settle();
}

void QmlSceneFixture::scrollWheel(QQuickItem* item, int steps)
{
    if (!item)
        return;
    moveTo(item, QPointF(item->width() / 2, item->height() / 2));
    Display* display = input_->display;
    if (!display)
        return;
    const unsigned int button = steps > 0 ? Button5 : Button4;
    const int wheels = probe_->wheels;
    for (int step = 0; step < std::abs(steps); ++step) {
        XTestFakeButtonEvent(display, button, True, CurrentTime);
        XTestFakeButtonEvent(display, button, False, CurrentTime);
    }
    XSync(display, False);
    const QPoint at = item->mapToGlobal(QPointF(item->width() / 2, item->height() / 2)).toPoint();
    if (QGuiApplication::topLevelAt(at))
        awaitInput([&] { return probe_->wheels >= wheels + std::abs(steps); },
                   QStringLiteral("%1 turns of the wheel at %2").arg(std::abs(steps)).arg(describePoint(at)));
    settle();
}

void QmlSceneFixture::pressChord(const QList<unsigned long>& keysyms)
{
    sendChord(keysyms);
    settle();
}

namespace {
// The X server holds each key press this long: a key pressed again never carries the time
// stamp of its last release, which only a key held down does (the kit's key conventions
// take such a press for a repeat).
constexpr unsigned long pressDelayMs = 1;

// The key codes of a chord's keysyms on the display; none (with a failure added) where the
// display or a key is missing.
QList<KeyCode> keyCodesOf(Display* display, const QList<unsigned long>& keysyms)
{
    if (!display) {
        ADD_FAILURE() << "no X display";
        return {};
    }
    QList<KeyCode> codes;
    for (const unsigned long keysym : keysyms) {
        const KeyCode code = XKeysymToKeycode(display, keysym);
        if (code == 0) {
            ADD_FAILURE() << "no key for keysym " << keysym;
            return {};
        }
        codes.append(code);
    }
    return codes;
}
} // namespace

void QmlSceneFixture::sendChord(const QList<unsigned long>& keysyms)
{
    Display* display = input_->display;
    const QList<KeyCode> codes = keyCodesOf(display, keysyms);
    if (codes.isEmpty())
        return;
    for (const KeyCode code : codes)
        XTestFakeKeyEvent(display, code, True, pressDelayMs);
    for (auto it = codes.rbegin(); it != codes.rend(); ++it)
        XTestFakeKeyEvent(display, *it, False, CurrentTime);
    XSync(display, False);
}

void QmlSceneFixture::typeText(const QString& text)
{
    Display* display = input_->display;
    if (!display) {
        ADD_FAILURE() << "no X display";
        return;
    }
    const KeyCode shift = XKeysymToKeycode(display, XK_Shift_L);
    for (const QChar c : text) {
        const KeySym symbol = c == QLatin1Char(' ') ? XK_space : static_cast<KeySym>(c.unicode());
        const KeyCode code = XKeysymToKeycode(display, symbol);
        if (code == 0) {
            ADD_FAILURE() << "no key for " << QString(c).toStdString();
            continue;
        }
        const bool shifted = XkbKeycodeToKeysym(display, code, 0, 0) != symbol;
        if (shifted)
            XTestFakeKeyEvent(display, shift, True, CurrentTime);
        XTestFakeKeyEvent(display, code, True, pressDelayMs);
        XTestFakeKeyEvent(display, code, False, CurrentTime);
        if (shifted)
            XTestFakeKeyEvent(display, shift, False, CurrentTime);
    }
    XSync(display, False);
    settle();
}

void QmlSceneFixture::doubleClick(QQuickItem* item, int gapMs)
{
    if (!item) {
        ADD_FAILURE() << "nothing to click";
        return;
    }
    const QPointF middle(item->width() / 2, item->height() / 2);
    moveTo(item, middle);
    Display* display = input_->display;
    if (!display)
        return;
    const QPoint at = item->mapToGlobal(middle).toPoint();
    const int releases = probe_->releases;
    XTestFakeButtonEvent(display, Button1, True, CurrentTime);
    XTestFakeButtonEvent(display, Button1, False, CurrentTime);
    // XTest's delay: the server takes the second press that much later, whatever this
    // process does meanwhile.
    XTestFakeButtonEvent(display, Button1, True, static_cast<unsigned long>(std::max(1, gapMs)));
    XTestFakeButtonEvent(display, Button1, False, CurrentTime);
    XSync(display, False);
    if (QGuiApplication::topLevelAt(at))
        awaitInput([&] { return probe_->releases >= releases + 2; },
                   QStringLiteral("the double click at %1").arg(describePoint(at)));
    settle();
}

void QmlSceneFixture::pressTwice(const QList<unsigned long>& keysyms, int gapMs)
{
    Display* display = input_->display;
    const QList<KeyCode> codes = keyCodesOf(display, keysyms);
    if (codes.isEmpty())
        return;
    const bool focused = QGuiApplication::focusWindow() != nullptr;
    const int releases = probe_->keyReleases;
    for (const unsigned long delay : {pressDelayMs, static_cast<unsigned long>(std::max(1, gapMs))}) {
        // The first key of the chord waits `delay` on the server (XTest), the others a
        // millisecond each, as sendChord's do.
        bool first = true;
        for (const KeyCode code : codes) {
            XTestFakeKeyEvent(display, code, True, first ? delay : pressDelayMs);
            first = false;
        }
        for (auto it = codes.rbegin(); it != codes.rend(); ++it)
            XTestFakeKeyEvent(display, *it, False, CurrentTime);
    }
    XSync(display, False);
    if (focused)
        awaitInput([&] { return probe_->keyReleases >= releases + 2 * int(codes.size()) || !QGuiApplication::focusWindow(); },
                   QStringLiteral("two presses of a key %1 ms apart").arg(gapMs));
    settle();
}

void QmlSceneFixture::pausePastADoubleClick()
{
    // A key or button that reached the scene was stamped by the X server no later than it
    // arrived, and the next one is stamped no earlier than it is sent.
    const int interval = QGuiApplication::styleHints()->mouseDoubleClickInterval();
    waitUntil([&] { return probe_->sinceKeyOrButton.elapsed() > interval; });
}

void QmlSceneFixture::pauseAsAUser(int ms)
{
    QElapsedTimer pause;
    pause.start();
    waitUntil([&] { return pause.elapsed() >= ms; });
}

bool QmlSceneFixture::waitUntil(const std::function<bool()>& condition, int timeoutMs)
{
    QElapsedTimer waited;
    waited.start();
    while (!condition()) {
        if (waited.elapsed() > timeoutMs) {
            // A process that did not run for a while has its events still queued: they
            // get their turn before the answer is no.
            runEventsAsTheLoopDoes(QEventLoop::AllEvents);
            return condition();
        }
        runEventsAsTheLoopDoes(QEventLoop::WaitForMoreEvents, 20);
    }
    return true;
}

void QmlSceneFixture::settle()
{
    syncQtConnection();
    QCoreApplication::sendPostedEvents();
    runEventsAsTheLoopDoes(QEventLoop::AllEvents, 50);
    // Two frames of every Qt Quick window on screen (one may have been under way already),
    // so that layouts are polished and images are in place. A window that leaves the
    // screen meanwhile has nothing more to draw.
    const QList<QPointer<QQuickWindow>> windows = exposedQuickWindows();
    if (!windows.isEmpty() && !frameTimedOut_) {
        QElapsedTimer waited;
        waited.start();
        for (int frame = 0; frame < 2; ++frame) {
            // Shared with the handlers: a swap reported from the render thread after the
            // wait (queued to this thread) finds it still there.
            const auto waiting = std::make_shared<QList<QPointer<QQuickWindow>>>(windows);
            QList<QMetaObject::Connection> connections;
            for (const QPointer<QQuickWindow>& w : windows) {
                if (!w)
                    continue;
                QQuickWindow* raw = w.data();
                connections.append(QObject::connect(raw, &QQuickWindow::frameSwapped, raw,
                                                    [waiting, raw] { waiting->removeAll(raw); }));
                raw->update();
            }
            const bool drawn = waitUntil(
                [&] {
                    return std::all_of(waiting->cbegin(), waiting->cend(),
                                       [](const QPointer<QQuickWindow>& w) { return !w || !w->isExposed(); });
                },
                std::max<int>(0, frameLimitMs - int(waited.elapsed())));
            for (const auto& connection : connections)
                QObject::disconnect(connection);
            if (!drawn) {
                // Reported once; the later settles of the failed test wait no more.
                frameTimedOut_ = true;
                QStringList titles;
                for (const auto& w : *waiting)
                    if (w)
                        titles << (w->title().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->title());
                ADD_FAILURE() << "settle(): no frame " << (frame + 1) << " of 2 within " << frameLimitMs / 1000
                              << " s from " << titles.join(QStringLiteral(", ")).toStdString();
                break;
            }
        }
    }
    runEventsAsTheLoopDoes(QEventLoop::AllEvents, 50);
}

QStringList QmlSceneFixture::takeWarnings()
{
    QStringList taken;
    taken.swap(warnings_);
    return taken;
}

void QmlSceneFixture::saveShot(const QString& fileName)
{
    if (const QString folder = qEnvironmentVariable("LUMAROK_SCENE_SHOTS"); !folder.isEmpty()) {
        EXPECT_TRUE(grab().save(QDir(folder).filePath(fileName))) << fileName.toStdString();
    }
}

QRectF QmlSceneFixture::sceneRect(const QQuickItem* item)
{
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

QRectF QmlSceneFixture::paintedRect(const QQuickItem* text)
{
    // Placed in the text's own coordinates, then mapped, so that a scaled text is measured
    // as drawn.
    const QRectF box(0, 0, text->width(), text->height());
    const qreal width = text->property("contentWidth").toReal();
    const qreal height = text->property("contentHeight").toReal();
    const int horizontal = text->property("effectiveHorizontalAlignment").isValid()
                               ? text->property("effectiveHorizontalAlignment").toInt()
                               : text->property("horizontalAlignment").toInt();
    const int vertical = text->property("verticalAlignment").toInt();
    qreal x = box.x();
    if (horizontal & Qt::AlignRight)
        x = box.right() - width;
    else if (horizontal & Qt::AlignHCenter)
        x = box.x() + (box.width() - width) / 2;
    qreal y = box.y();
    if (vertical & Qt::AlignBottom)
        y = box.bottom() - height;
    else if (vertical & Qt::AlignVCenter)
        y = box.y() + (box.height() - height) / 2;
    return text->mapRectToScene(QRectF(x, y, width, height));
}

namespace {

void collectTexts(const QQuickItem* item, std::vector<const QQuickItem*>& texts)
{
    if (!item->isVisible() || item->opacity() == 0)
        return;
    if (item->inherits("QQuickText") && !item->property("text").toString().isEmpty())
        texts.push_back(item);
    for (const QQuickItem* child : item->childItems())
        collectTexts(child, texts);
}

QString describeRect(const QRectF& r)
{
    return QStringLiteral("(%1, %2, %3 x %4)")
        .arg(r.x(), 0, 'f', 1)
        .arg(r.y(), 0, 'f', 1)
        .arg(r.width(), 0, 'f', 1)
        .arg(r.height(), 0, 'f', 1);
}

} // namespace

QString QmlSceneFixture::textPaintedOutside(const QQuickItem* text, const QRectF& bounds)
{
    constexpr qreal slack = 0.5;
    const QString shown = text->property("text").toString();
    const QRectF box = sceneRect(text);
    const QRectF painted = paintedRect(text);
    const QRectF within = box.intersected(bounds);
    QStringList problems;
    if (text->property("truncated").toBool())
        problems << QStringLiteral("\"%1\" is elided").arg(shown);
    if (painted.left() < within.left() - slack || painted.right() > within.right() + slack ||
        painted.top() < within.top() - slack || painted.bottom() > within.bottom() + slack)
        problems << QStringLiteral("\"%1\" paints %2, its box is %3 inside %4")
                        .arg(shown, describeRect(painted), describeRect(box), describeRect(bounds));
    return problems.join(QStringLiteral("; "));
}

QStringList QmlSceneFixture::textsPaintedOutside(const QQuickItem* container, const QRectF& bounds)
{
    QStringList problems;
    if (!container)
        return {QStringLiteral("no container")};
    std::vector<const QQuickItem*> texts;
    collectTexts(container, texts);
    for (const QQuickItem* text : texts)
        if (const QString problem = textPaintedOutside(text, bounds); !problem.isEmpty())
            problems << problem;
    return problems;
}

namespace {

// How a Flickable's content goes on past it: sideways, up and down.
std::pair<bool, bool> scrollsAlong(const QQuickItem* item)
{
    if (!item->inherits("QQuickFlickable"))
        return {false, false};
    const int direction = item->property("flickableDirection").toInt();
    const bool sideways = direction == 1 || direction == 3 ||
                          (direction == 0 && item->property("contentWidth").toReal() > item->width() + 0.5);
    const bool upAndDown = direction == 2 || direction == 3 ||
                           (direction == 0 && item->property("contentHeight").toReal() > item->height() + 0.5);
    return {sideways, upAndDown};
}

bool sized(const QQuickItem* item)
{
    return item->width() > 0 && item->height() > 0;
}

QString describeHolder(const QQuickItem* item)
{
    return item->objectName().isEmpty() ? QString::fromLatin1(item->metaObject()->className()) : item->objectName();
}

void partsPast(const QQuickItem* item, const QQuickItem* root, const QRectF& window, const QStringList& spillPrefixes,
               QStringList& problems)
{
    if (!item->isVisible() || item->opacity() == 0)
        return;
    constexpr qreal slack = 0.5;
    const bool isText = item->inherits("QQuickText") && !item->property("text").toString().isEmpty();
    const bool isButton = item->inherits("QQuickAbstractButton");
    if (isText || isButton) {
        const QRectF drawn = isText ? QmlSceneFixture::paintedRect(item) : QmlSceneFixture::sceneRect(item);
        const QString what = isText ? QStringLiteral("\"%1\"").arg(item->property("text").toString().left(40))
                                    : QStringLiteral("the button %1").arg(describeHolder(item));
        const auto past = [&](const QRectF& box, bool across, bool down) {
            return (across && (drawn.left() < box.left() - slack || drawn.right() > box.right() + slack)) ||
                   (down && (drawn.top() < box.top() - slack || drawn.bottom() > box.bottom() + slack));
        };
        const auto report = [&](const QString& where, const QRectF& box) {
            problems << QStringLiteral("%1 at %2 past %3 %4").arg(what, describeRect(drawn), where, describeRect(box));
        };
        if (isText && past(QmlSceneFixture::sceneRect(item), true, true))
            report(QStringLiteral("its own box"), QmlSceneFixture::sceneRect(item));
        const bool spills = isText && std::any_of(spillPrefixes.begin(), spillPrefixes.end(), [&](const QString& prefix) {
                                          return item->objectName().startsWith(prefix);
                                      });
        bool across = true;
        bool down = true;
        bool holder = isText && !spills;
        for (const QQuickItem* above = item->parentItem(); above; above = above->parentItem()) {
            // Past a Flickable (and past everything around it) its content goes on along
            // the way it scrolls.
            const auto [sideways, upAndDown] = scrollsAlong(above);
            across = across && !sideways;
            down = down && !upAndDown;
            if (sized(above) && !spills && (holder || across)) {
                const QRectF box = QmlSceneFixture::sceneRect(above);
                if (past(box, across, holder && down)) {
                    report((holder ? QStringLiteral("its holder ") : QStringLiteral("a holder ")) + describeHolder(above),
                           box);
                    break;
                }
                holder = false;
            }
            if (above == root)
                break;
        }
        if (past(window, across, down))
            report(QStringLiteral("the window"), window);
    }
    for (const QQuickItem* child : item->childItems())
        partsPast(child, root, window, spillPrefixes, problems);
}

} // namespace

QStringList QmlSceneFixture::partsPastTheirEdges(const QQuickItem* root, const QStringList& spills)
{
    if (!root || !root->window())
        return {QStringLiteral("no root in a window")};
    const QRectF window(QPointF(0, 0), root->window()->size());
    QStringList problems;
    partsPast(root, root, window, spills, problems);
    return problems;
}

namespace {

// Whether the item is of one of the kinds (QML type names, matched along its type's bases,
// "Kind_QMLTYPE_12" as "Kind") or bears one of them as its objectName.
bool isOfKind(const QQuickItem* item, const QStringList& kinds)
{
    if (kinds.isEmpty())
        return false;
    if (!item->objectName().isEmpty() && kinds.contains(item->objectName()))
        return true;
    for (const QMetaObject* type = item->metaObject(); type; type = type->superClass()) {
        QString name = QString::fromLatin1(type->className());
        if (const int cut = name.indexOf(QLatin1String("_QML")); cut > 0)
            name.truncate(cut);
        if (kinds.contains(name))
            return true;
    }
    return false;
}

// The item's objectName, else its QML type's name.
QString describeKind(const QQuickItem* item)
{
    if (!item->objectName().isEmpty())
        return item->objectName();
    QString name = QString::fromLatin1(item->metaObject()->className());
    if (const int cut = name.indexOf(QLatin1String("_QML")); cut > 0)
        name.truncate(cut);
    return name;
}

bool isTextItem(const QQuickItem* item)
{
    return (item->inherits("QQuickText") || item->inherits("QQuickTextInput") || item->inherits("QQuickTextEdit")) &&
           !item->property("text").toString().isEmpty();
}

// One text or symbol as drawn: where, what it is, the layer it belongs to (the popup it
// lies in, or none) and the nearest scroll area around it.
struct DrawnPart {
    const QQuickItem* item = nullptr;
    QRectF rect;
    QString what;
    const QQuickItem* layer = nullptr;
    const QQuickItem* scrollArea = nullptr;
    bool isText = false;
};

// `clip`: what the clipping items above let show, in scene coordinates.
void collectDrawn(const QQuickItem* item, const QRectF& clip, const QQuickItem* layer, const QQuickItem* scrollArea,
                  const QStringList& exempt, const QStringList& symbols, std::vector<DrawnPart>& out)
{
    if (!item->isVisible() || item->opacity() == 0 || isOfKind(item, exempt))
        return;
    // A popup's item (and its dimmer) lies on the window's overlay: a layer of its own.
    if (item->inherits("QQuickPopupItem") || (item->parentItem() && item->parentItem()->inherits("QQuickOverlay")))
        layer = item;
    const QRectF box = QmlSceneFixture::sceneRect(item);
    const bool text = isTextItem(item);
    if (text || isOfKind(item, symbols)) {
        QRectF drawn = text ? QmlSceneFixture::paintedRect(item) : box;
        // A field scrolls its text inside its own box.
        if (!item->inherits("QQuickText") || item->clip())
            drawn = drawn.intersected(box);
        drawn = drawn.intersected(clip);
        if (!drawn.isEmpty()) {
            const QString what = text ? QStringLiteral("\"%1\"").arg(item->property("text").toString().left(40))
                                      : QStringLiteral("the symbol %1").arg(describeKind(item));
            out.push_back({item, drawn, what, layer, scrollArea, text});
        }
        if (!text)
            return;
    }
    const QRectF inner = item->clip() ? clip.intersected(box) : clip;
    const QQuickItem* area = item->inherits("QQuickFlickable") ? item : scrollArea;
    for (const QQuickItem* child : item->childItems())
        collectDrawn(child, inner, layer, area, exempt, symbols, out);
}

bool contains(const QQuickItem* ancestor, const QQuickItem* item)
{
    for (; item; item = item->parentItem())
        if (item == ancestor)
            return true;
    return false;
}

// Whether `part` lies in a band drawn over the scroll area `area` it is not part of: the
// branch that holds it, below the lowest item that holds both, is painted after the
// area's branch (a greater z, or the same and later among its siblings) over the area's box.
bool inABandOver(const QQuickItem* part, const QQuickItem* area)
{
    if (!area || contains(area, part))
        return false;
    const QQuickItem* branchOfArea = area;
    for (const QQuickItem* holder = area->parentItem(); holder; holder = holder->parentItem()) {
        if (contains(holder, part)) {
            const QQuickItem* branchOfPart = part;
            while (branchOfPart->parentItem() != holder)
                branchOfPart = branchOfPart->parentItem();
            const QList<QQuickItem*> siblings = holder->childItems();
            const bool after =
                branchOfPart->z() > branchOfArea->z() ||
                (branchOfPart->z() == branchOfArea->z() &&
                 siblings.indexOf(const_cast<QQuickItem*>(branchOfPart)) >
                     siblings.indexOf(const_cast<QQuickItem*>(branchOfArea)));
            return after && QmlSceneFixture::sceneRect(branchOfPart).intersects(QmlSceneFixture::sceneRect(area));
        }
        branchOfArea = holder;
    }
    return false;
}

} // namespace

QStringList QmlSceneFixture::overlapExemptKinds()
{
    return {QStringLiteral("TftLibraryStatusLines"), QStringLiteral("TftChampionHexPortrait"),
            QStringLiteral("TftBoardGridView"),      QStringLiteral("TftBoardGridFitView"),
            QStringLiteral("heroLevelBadge"),        QStringLiteral("OverlayRootView"),
            QStringLiteral("OverlayWidgetContainerView")};
}

QStringList QmlSceneFixture::symbolKinds()
{
    return {QStringLiteral("OverlaySymbol"),      QStringLiteral("ShellSymbol"),
            QStringLiteral("LumarokChevron"),     QStringLiteral("LumarokPhotoSymbol"),
            QStringLiteral("BuildEditorChevron"), QStringLiteral("LumarokBusyIndicator")};
}

QStringList QmlSceneFixture::textsOverlapping(const QQuickItem* root, const QStringList& exemptKinds, qreal touch)
{
    if (!root || !root->window())
        return {QStringLiteral("no root in a window")};
    std::vector<DrawnPart> parts;
    collectDrawn(root, QRectF(QPointF(0, 0), root->window()->size()), nullptr, nullptr, exemptKinds, symbolKinds(),
                 parts);
    QStringList problems;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        for (std::size_t j = i + 1; j < parts.size(); ++j) {
            const DrawnPart& a = parts[i];
            const DrawnPart& b = parts[j];
            if (a.layer != b.layer || (!a.isText && !b.isText))
                continue;
            const QRectF both = a.rect.intersected(b.rect);
            if (both.width() <= touch || both.height() <= touch)
                continue;
            if (inABandOver(b.item, a.scrollArea) || inABandOver(a.item, b.scrollArea))
                continue;
            problems << QStringLiteral("%1 at %2 overlaps %3 at %4")
                            .arg(a.what, describeRect(a.rect), b.what, describeRect(b.rect));
        }
    }
    return problems;
}

QImage QmlSceneFixture::grab()
{
    QQuickWindow* w = window();
    return w ? w->grabWindow() : QImage();
}

} // namespace testsupport
