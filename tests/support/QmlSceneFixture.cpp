#include "tests/support/QmlSceneFixture.h"

#include <cstdlib>
#include <vector>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QQmlComponent>
#include <QQmlContext>

#include <gtest/gtest.h>

#include "app/core/AppLocaleManager.h"
#include "app/core/AppPreferences.h"
#include "app/core/LocalizedTexts.h"
#include "app/ui/LumarokKit.h"

// Last: Xlib defines macros (Bool, None, Status) that Qt's headers use as names.
#include <X11/Xlib.h>
#include <X11/XKBlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace testsupport {

namespace {

QmlSceneFixture* current = nullptr;

class MemoryPreferencesStore final : public lumarok::AppPreferencesStoreProtocol {
public:
    lumarok::AppPreferences load() const override { return preferences; }
    void save(const lumarok::AppPreferences& value) override { preferences = value; }
    lumarok::AppPreferences preferences;
};

bool isQmlMessage(const QMessageLogContext& context)
{
    const QByteArray category = context.category ? QByteArray(context.category) : QByteArray();
    return category == "qml" || category == "js" || category.startsWith("qt.qml") || category.startsWith("qt.quick")
        || category.startsWith("qt.svg") || (context.file && QByteArray(context.file).contains(".qml"));
}

void collectItems(QQuickItem* item, QList<QQuickItem*>& out)
{
    if (!item)
        return;
    out.append(item);
    for (QQuickItem* child : item->childItems())
        collectItems(child, out);
}

} // namespace

struct QmlSceneFixture::XInput {
    Display* display = XOpenDisplay(nullptr);
    ~XInput()
    {
        if (display)
            XCloseDisplay(display);
    }
};

QmlSceneFixture::QmlSceneFixture(const QString& locale)
    : localeManager_(std::make_unique<lumarok::AppLocaleManager>(std::make_shared<MemoryPreferencesStore>(),
                                                                  [] { return QStringLiteral("en_US"); }))
    , input_(std::make_unique<XInput>())
{
    current = this;
    previousHandler_ = qInstallMessageHandler(&QmlSceneFixture::messageHandler);
    engine_.setOutputWarningsToStandardError(false);
    QObject::connect(&engine_, &QQmlEngine::warnings, &engine_, [this](const QList<QQmlError>& errors) {
        for (const QQmlError& error : errors)
            record(error.toString());
    });
    lumarok::kit::install(engine_);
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
        if (item->isVisible() && value.typeId() == QMetaType::QString && !value.toString().isEmpty())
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
    XTestFakeButtonEvent(display, Button1, True, CurrentTime);
    XTestFakeButtonEvent(display, Button1, False, CurrentTime);
    XSync(display, False);
    settle();
}

void QmlSceneFixture::rightClick(QQuickItem* item)
{
    if (!item) {
        ADD_FAILURE() << "nothing to click";
        return;
    }
    moveTo(item, QPointF(item->width() / 2, item->height() / 2));
    Display* display = input_->display;
    if (!display)
        return;
    XTestFakeButtonEvent(display, Button3, True, CurrentTime);
    XTestFakeButtonEvent(display, Button3, False, CurrentTime);
    XSync(display, False);
    settle();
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
    const auto moveTo = [&](QPointF point) {
        XTestFakeMotionEvent(display, DefaultScreen(display), qRound(point.x()), qRound(point.y()), CurrentTime);
        XSync(display, False);
        settle();
    };
    moveTo(start);
    XTestFakeButtonEvent(display, Button1, True, CurrentTime);
    XSync(display, False);
    settle();
    for (int step = 1; step <= steps; ++step)
        moveTo(start + (end - start) * (double(step) / steps));
    if (whileHeld)
        whileHeld();
    XTestFakeButtonEvent(display, Button1, False, CurrentTime);
    XSync(display, False);
    settle();
}

void QmlSceneFixture::moveTo(QQuickItem* item, const QPointF& at)
{
    if (!item || !input_->display) {
        ADD_FAILURE() << "no item, or no X display";
        return;
    }
    const QPoint point = item->mapToGlobal(at).toPoint();
    Display* display = input_->display;
    XTestFakeMotionEvent(display, DefaultScreen(display), point.x(), point.y(), CurrentTime);
    XSync(display, False);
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
    for (int step = 0; step < std::abs(steps); ++step) {
        XTestFakeButtonEvent(display, button, True, CurrentTime);
        XTestFakeButtonEvent(display, button, False, CurrentTime);
    }
    XSync(display, False);
    settle();
}

void QmlSceneFixture::pressChord(const QList<unsigned long>& keysyms)
{
    Display* display = input_->display;
    if (!display) {
        ADD_FAILURE() << "no X display";
        return;
    }
    QList<KeyCode> codes;
    for (const unsigned long keysym : keysyms) {
        const KeyCode code = XKeysymToKeycode(display, keysym);
        if (code == 0) {
            ADD_FAILURE() << "no key for keysym " << keysym;
            return;
        }
        codes.append(code);
    }
    for (const KeyCode code : codes)
        XTestFakeKeyEvent(display, code, True, CurrentTime);
    for (auto it = codes.rbegin(); it != codes.rend(); ++it)
        XTestFakeKeyEvent(display, *it, False, CurrentTime);
    XSync(display, False);
    settle();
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
        XTestFakeKeyEvent(display, code, True, CurrentTime);
        XTestFakeKeyEvent(display, code, False, CurrentTime);
        if (shifted)
            XTestFakeKeyEvent(display, shift, False, CurrentTime);
    }
    XSync(display, False);
    settle();
}

bool QmlSceneFixture::waitUntil(const std::function<bool()>& condition, int timeoutMs)
{
    QElapsedTimer waited;
    waited.start();
    while (!condition()) {
        if (waited.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    }
    return true;
}

void QmlSceneFixture::settle()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    if (QQuickWindow* w = window(); w && w->isExposed()) {
        // Two frames (one may have been under way already), so that layouts are
        // polished and images are in place.
        for (int frame = 0; frame < 2; ++frame) {
            bool swapped = false;
            auto connection = QObject::connect(w, &QQuickWindow::frameSwapped, w, [&swapped] { swapped = true; });
            w->update();
            waitUntil([&swapped] { return swapped; }, 1000);
            QObject::disconnect(connection);
        }
    }
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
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

QImage QmlSceneFixture::grab()
{
    QQuickWindow* w = window();
    return w ? w->grabWindow() : QImage();
}

} // namespace testsupport
