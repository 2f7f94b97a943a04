#pragma once

// A Qt Quick scene on the test process's own X server (XServerTestMain.cpp): loads a
// component or a QML file with the UI kit installed and the catalog's `L` and
// `localeManager` in its context, finds items by objectName or text, and clicks and
// types through real X input (XTest). Every QML warning is recorded; a warning that the
// test did not take with takeWarnings() fails the test when the fixture ends.
//
//   testsupport::QmlSceneFixture scene;
//   ASSERT_TRUE(scene.loadComponent("import QtQuick\nimport Lumarok.Kit\nLumarokGoldButton { text: \"Go\" }"));
//   scene.click(scene.findByText("Go"));

#include <functional>
#include <memory>

#include <QImage>
#include <QPoint>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QQuickWindow>
#include <QSize>
#include <QStringList>
#include <QUrl>

namespace lumarok {
class AppLocaleManager;
class LocalizedTexts;
} // namespace lumarok

namespace testsupport {

class QmlSceneFixture {
public:
    // The scene starts in the given resolved locale ("en" or "de").
    explicit QmlSceneFixture(const QString& locale = QStringLiteral("en"));
    ~QmlSceneFixture();
    QmlSceneFixture(const QmlSceneFixture&) = delete;
    QmlSceneFixture& operator=(const QmlSceneFixture&) = delete;

    // QML source with its imports; an Item goes into the scene's view of the given size,
    // a Window is shown as it is. False (with the errors among the warnings) when it
    // does not load. Waits until the window is on screen.
    bool loadComponent(const QByteArray& qml, const QSize& viewSize = QSize(800, 600));
    bool loadFile(const QUrl& url, const QSize& viewSize = QSize(800, 600));

    QObject* root() const { return root_; }
    QQuickItem* rootItem() const { return qobject_cast<QQuickItem*>(root_); }
    QQuickWindow* window() const;
    QQmlEngine& engine() { return engine_; }
    lumarok::AppLocaleManager& localeManager() { return *localeManager_; }

    // Switches the resolved locale and lets the scene follow.
    void setLocale(const QString& locale);

    // The first visible item of that objectName, or with exactly that `text`.
    QQuickItem* findByObjectName(const QString& name) const;
    QQuickItem* findByText(const QString& text) const;
    // The `text` of every visible item that has one (and is not drawn fully transparent), in
    // tree order.
    QStringList visibleTexts() const;

    // The pointer helpers below return once their input has reached the scene's windows
    // (a pointer move, press, release or wheel turn seen there; outside every window of the
    // process there is nothing to see), then settle(); input that does not get there
    // within a limit that holds on a busy machine fails the test.
    //
    // Moves the pointer to the item's centre (or to a point in the item's coordinates)
    // and clicks the left button (XTest): one click, however soon it follows the last one
    // on the same spot (never the second half of a double click).
    void click(QQuickItem* item);
    void click(QQuickItem* item, const QPointF& at);
    // The same with the right button (context menus), and with the middle one (a paste of
    // the X selection into a text field).
    void rightClick(QQuickItem* item);
    void middleClick(QQuickItem* item);
    // Presses the left button at `from` (item coordinates), moves to `to` in `steps`
    // equal steps and releases there (XTest); `whileHeld` runs after the last step,
    // before the release.
    void drag(QQuickItem* item, const QPointF& from, const QPointF& to, int steps = 8,
              const std::function<void()>& whileHeld = {});
    // The same ending at a hand's steady pace: the first half of the steps as `drag`'s,
    // the rest `stepMs` apart on the X server's clock (XTest's delay, whatever the scene
    // does meanwhile), and the release at once after the last (a pointer still moving) or
    // `pauseMs` later (a pointer stopped first).
    void dragAtPace(QQuickItem* item, const QPointF& from, const QPointF& to, int steps, int stepMs, int pauseMs = 0);
    // Moves the pointer there without a click (hover).
    void moveTo(QQuickItem* item, const QPointF& at);
    // Turns the mouse wheel over the item's centre: positive steps scroll down.
    void scrollWheel(QQuickItem* item, int steps);
    // Presses the keys (X keysyms) in order and releases them in reverse (XTest): a chord
    // such as {XK_Super_L, XK_Shift_L, XK_r}.
    void pressChord(const QList<unsigned long>& keysyms);
    // The same without the settle: returns once the X server has the keys (a walk that
    // waits for the state it checks instead).
    void sendChord(const QList<unsigned long>& keysyms);
    // Types the text on the keyboard (XTest); ASCII letters, digits and spaces.
    void typeText(const QString& text);

    // Runs the event loop until the condition holds (true, at once when it does) or the
    // time is up (false). Like the application's loop, each pass also runs the deletions
    // asked for with `deleteLater`, those the test's own changes asked for among them
    // (rows a Loader let go as the test scrolled), so that no object the scene let go
    // lives on into the test's next step. The default limit holds on a slow machine with every core busy; a
    // check that something does *not* happen waits for a sentinel that comes after it
    // instead (a key, a pointer move), not for a short time.
    bool waitUntil(const std::function<bool()>& condition, int timeoutMs = 20000);
    // Lets the scene run for `ms` of the wall clock, as a user pauses between two presses
    // of a key (one who thinks the first did not take).
    void pauseAsAUser(int ms);
    // Lets the scene run until the platform's double-click interval
    // (QStyleHints::mouseDoubleClickInterval) has passed since the last key or button went
    // down or up in a window of the process, and no longer: the next press is one of its
    // own, which the kit's one-press rule (LumarokPressRule) lets act, as a user's second
    // press on purpose.
    void pausePastADoubleClick();
    // Two left clicks on the item's centre `gapMs` apart on the X server's clock (XTest's
    // delay), the pointer not moved between them: a double click while `gapMs` is within the
    // double-click interval. Returns once both releases reached the scene, then settles.
    void doubleClick(QQuickItem* item, int gapMs = 90);
    // The chord (as pressChord) pressed and released, then again `gapMs` later on the X
    // server's clock (XTest's delay), whatever the scene does meanwhile: a user who presses
    // again because the first seemed not to take. Returns once both reached the scene (or
    // the process lost the keyboard), then settles.
    void pressTwice(const QList<unsigned long>& keysyms, int gapMs = 150);
    // Lets pending events and bindings run, with the deletions they and the test asked
    // for (as waitUntil), and waits for two frames of every Qt Quick window on screen
    // (polished layouts, images in place). A window that draws no frame
    // within a limit that holds on a busy machine fails the test (once; the test's later
    // settles then wait no more).
    void settle();

    // The warnings recorded so far; taking them means the test expected them.
    QStringList takeWarnings();
    QStringList warnings() const { return warnings_; }

    QImage grab();
    // With LUMAROK_SCENE_SHOTS set to a folder, saves the scene there as a PNG for a look.
    void saveShot(const QString& fileName);
    // The item's rectangle in the scene's coordinates.
    static QRectF sceneRect(const QQuickItem* item);
    // What a visible text item paints, in the scene's coordinates: its content size
    // (contentWidth x contentHeight) placed by its alignment inside its own box, so a text
    // that neither wraps nor elides reaches past that box.
    static QRectF paintedRect(const QQuickItem* text);
    // Every visible, non-empty text below `container` (itself included) whose painted text
    // leaves its own box or `bounds` (scene coordinates), or is elided: one description
    // each, empty when all of it is painted inside. For a card's texts, `bounds` is the
    // card's inner rectangle.
    static QStringList textsPaintedOutside(const QQuickItem* container, const QRectF& bounds);
    // The same for one text item: its description, empty when it is painted inside.
    static QString textPaintedOutside(const QQuickItem* text, const QRectF& bounds);
    // What a page shows past its edges, below `root` (itself included): every shown text
    // that paints past its own box or past the box of the item that holds it, and every
    // shown text and button that reaches sideways past a holder further up or past the
    // window, or below the window where nothing scrolls it there; one description each,
    // empty when all of it lies inside. Holders without a size are passed over, and a
    // Flickable's content goes on along the way it scrolls. An elided text paints inside
    // its box. The texts whose objectName begins with one of `spills` may reach past their
    // holders (never past their own box or the window).
    static QStringList partsPastTheirEdges(const QQuickItem* root, const QStringList& spills = {});
    // What a page draws over itself, below `root` (itself included): every two shown texts,
    // and every shown text and kit symbol (`symbolKinds`), of one layer whose drawn parts
    // overlap by more than `touch` px both ways; one description each, empty when nothing
    // does. A text is what it paints, cut by each clipping item around it and by the
    // window; a popup (and the dimmer beneath it) is a layer of its own, compared only with
    // itself; a band drawn over a scroll area (a sibling branch painted after it, over its
    // box) cuts what scrolls beneath it, as a clip would. Whatever lies inside an item of
    // one of the `exemptKinds` (QML type names: the kinds that draw on purpose over their
    // own texts, `overlapExemptKinds()`) is left out.
    static QStringList textsOverlapping(const QQuickItem* root, const QStringList& exemptKinds = overlapExemptKinds(),
                                        qreal touch = 2);
    // The kinds drawn over other texts on purpose: the TFT library's band of status lines
    // over its list, the hex portraits and the board, the dashboard portrait (its level
    // badge), the overlay's canvas and its cards.
    static QStringList overlapExemptKinds();
    // The kit's symbols, which a text must not cover either.
    static QStringList symbolKinds();

private:
    struct XInput;
    class InputProbe;
    bool show(QQmlComponent& component, const QSize& viewSize);
    void movePointer(const QPoint& point, bool buttonHeld = false);
    void pressAndRelease(unsigned int button, const QPoint& at);
    void clickMiddleWith(QQuickItem* item, unsigned int button);
    // Holds the left button down at `from`, a point of the item fixed on the screen (the
    // item may move under the pointer), waited for where one of our windows lies there;
    // whether one took it.
    bool holdToDrag(QQuickItem* item, const QPointF& from);
    bool awaitInput(const std::function<bool()>& arrived, const QString& what);
    void record(const QString& warning) { warnings_.append(warning); }
    static void messageHandler(QtMsgType type, const QMessageLogContext& context, const QString& message);

    QQmlEngine engine_;
    std::unique_ptr<lumarok::AppLocaleManager> localeManager_;
    std::unique_ptr<lumarok::LocalizedTexts> texts_;
    std::unique_ptr<QQuickView> view_;
    QPointer<QObject> root_;
    QStringList warnings_;
    QtMessageHandler previousHandler_ = nullptr;
    std::unique_ptr<XInput> input_;
    std::unique_ptr<InputProbe> probe_;
    bool frameTimedOut_ = false;
    bool inputTimedOut_ = false;
};

} // namespace testsupport
