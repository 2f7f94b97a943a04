#pragma once

// Keyboard focus and scrolling in scene tests (x11_tests only: it drives a QmlSceneFixture):
// whether an item lies in view, a walk of the focus through a scrolling page with Tab or
// Shift+Tab through the X server that checks every item it reaches, whether the focused
// item paints its focus mark, which of a page's controls a walk did not reach, and the
// check that an open popup owns the keyboard.

#include <X11/keysym.h>
#include <xcb/xcb.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include <QEvent>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRectF>
#include <QString>

#include <gtest/gtest.h>

#include "app/ui/LumarokPressRule.h"
#include "tests/support/QmlSceneFixture.h"

namespace testsupport {

// What keeps the item from lying in view, empty when nothing does. Each Flickable around
// it, and the window, has to show it whole, or be filled by it where the item is the
// larger (a text area in a small scrolling frame); an outer one has to show what the inner
// ones show of it.
inline QString hiddenPart(const QQuickItem* item)
{
    if (!item || !item->window())
        return QStringLiteral("no item on screen");
    if (!item->isVisible())
        return QStringLiteral("%1 is not visible").arg(item->objectName());
    const auto describe = [](const QRectF& rect) {
        return QStringLiteral("(%1, %2, %3 x %4)").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height());
    };
    // `part` in the item's coordinates; `frame` the item that shows it, its own box.
    const auto check = [&](const QRectF& part, const QQuickItem* frame, const QString& frameName) -> QString {
        const QRectF shown = item->mapRectToItem(frame, part);
        const QRectF box(0, 0, frame->width(), frame->height());
        const auto fits = [](double start, double size, double boxSize) {
            constexpr double slack = 0.5;
            if (size <= boxSize + slack)
                return start >= -slack && start + size <= boxSize + slack;
            return start <= slack && start + size >= boxSize - slack;
        };
        if (fits(shown.x(), shown.width(), box.width()) && fits(shown.y(), shown.height(), box.height()))
            return QString();
        return QStringLiteral("%1 %2 lies at %3 in %4 %5")
            .arg(QString::fromLatin1(item->metaObject()->className()), item->objectName(), describe(shown), frameName,
                 describe(box));
    };
    QRectF part(0, 0, item->width(), item->height());
    for (const QQuickItem* ancestor = item->parentItem(); ancestor; ancestor = ancestor->parentItem()) {
        if (!ancestor->inherits("QQuickFlickable"))
            continue;
        if (QString problem = check(part, ancestor, QStringLiteral("the Flickable ") + ancestor->objectName());
            !problem.isEmpty())
            return problem;
        part &= ancestor->mapRectToItem(item, QRectF(0, 0, ancestor->width(), ancestor->height()));
    }
    return check(part, item->window()->contentItem(), QStringLiteral("the window"));
}

inline std::string describeItem(const QQuickItem* item)
{
    if (!item)
        return "nothing";
    return std::string(item->metaObject()->className()) + " " + item->objectName().toStdString();
}

// For EXPECT_TRUE: the item lies in view, else what keeps it from it.
inline testing::AssertionResult liesInView(const QQuickItem* item)
{
    const QString hidden = hiddenPart(item);
    if (hidden.isEmpty())
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << hidden.toStdString();
}

// A check that the item comes into view within the fixture's limit.
inline testing::AssertionResult comesIntoView(QmlSceneFixture& fixture, const QQuickItem* item)
{
    if (fixture.waitUntil([&] { return hiddenPart(item).isEmpty(); }))
        return testing::AssertionSuccess();
    return liesInView(item);
}

inline bool isInside(const QQuickItem* item, const QQuickItem* ancestor)
{
    for (; item; item = item->parentItem())
        if (item == ancestor)
            return true;
    return false;
}

// Gives the item the keyboard focus in the scene's window, which takes the X server's
// keyboard focus (the keys the fixture presses go there); false when either does not come
// within the limit (the fixture's own by default). It stands for the user's own move of the focus (a Tab, a
// click), which ends the kit's one-press rule's armed state (LumarokPressRule): the next
// Return or Space is a press of its own.
inline bool focusForKeys(QmlSceneFixture& fixture, QQuickItem* item, int timeoutMs = 20000)
{
    lumarok::LumarokPressRule::forget();
    fixture.window()->requestActivate();
    item->forceActiveFocus();
    const bool focused =
        fixture.waitUntil([&] { return fixture.window()->isActive() && item->hasActiveFocus(); }, timeoutMs);
    fixture.settle();
    return focused;
}

// Gives the item the keyboard focus as Tab gives it (its `visualFocus` set), in the
// scene's window with the X server's keyboard focus; false when it does not come.
inline bool focusAsByTab(QmlSceneFixture& fixture, QQuickItem* item, int timeoutMs = 20000)
{
    if (!focusForKeys(fixture, item, timeoutMs))
        return false;
    // A control that has the focus already keeps its reason: it lets it go first.
    item->setFocus(false);
    fixture.waitUntil([&] { return !item->hasActiveFocus(); }, timeoutMs);
    item->forceActiveFocus(Qt::TabFocusReason);
    const bool focused = fixture.waitUntil([&] { return item->hasActiveFocus(); }, timeoutMs);
    fixture.settle();
    return focused;
}

// Whether the item shows a focus ring of its own (the kit's `LumarokFocusRing` among its
// children, shown): a list that holds the focus as a whole, marked, after a key action.
inline bool showsItsFocusRing(const QQuickItem* item)
{
    for (const QQuickItem* child : item->childItems())
        if (QString::fromLatin1(child->metaObject()->className()).startsWith(QLatin1String("LumarokFocusRing"))
            && child->isVisible())
            return true;
    return false;
}

// Where the window's keyboard focus stands, when that is not on a control: empty when
// its focus item is a visible, enabled control (a Tab stop, or a row of a list that is
// one) that lies in view, a list that holds it as a whole with its focus ring shown (My
// Builds after a deletion by keys), or an open
// popup's own item (the first focus of a popup the application opened by itself).
inline QString focusOffAControl(const QmlSceneFixture& fixture)
{
    const QQuickItem* focus = fixture.window() ? fixture.window()->activeFocusItem() : nullptr;
    if (!focus)
        return QStringLiteral("nothing has the focus");
    const QString name = QString::fromStdString(describeItem(focus));
    if (focus->inherits("QQuickPopupItem"))
        return focus->isVisible() ? QString() : name + QStringLiteral(" is a closed popup");
    if (focus->inherits("QQuickItemView") && showsItsFocusRing(focus))
        return focus->isVisible() ? QString() : name + QStringLiteral(" is hidden");
    // A list's row that holds its keys stands for its list (a Tab stop).
    const auto rowOfAList = [&] {
        for (const QQuickItem* step = focus->parentItem(); step; step = step->parentItem())
            if (step->inherits("QQuickItemView"))
                return step->activeFocusOnTab();
        return false;
    };
    if (!focus->activeFocusOnTab() && !rowOfAList())
        return name + QStringLiteral(" is no control");
    if (!focus->isVisible() || !focus->isEnabled() || focus->width() <= 0 || focus->height() <= 0)
        return name + QStringLiteral(" is hidden or disabled");
    return hiddenPart(focus);
}

// For EXPECT_TRUE after every key of a walk or a key action: the keyboard focus comes to
// stand on a visible, enabled control in view (`focusOffAControl`) within the fixture's
// limit (a landing waits for the next frame), so a control that drops the focus (disabling
// or hiding itself) fails the key that pressed it.
inline testing::AssertionResult focusStaysOnAControl(QmlSceneFixture& fixture)
{
    if (fixture.waitUntil([&] { return focusOffAControl(fixture).isEmpty(); }))
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "after the key " << focusOffAControl(fixture).toStdString();
}

// Presses the chord ({XK_Tab}, or {XK_Shift_L, XK_Tab}) until the keyboard focus leaves
// `page` or comes back to `start` (which has the focus at first) or to an item it reached
// before, at most `presses` times.
// After each press (which returns after two frames of the scene, or, with `settled` false,
// once the X server has the keys) it waits for the focus to move, then for the item it
// reached to lie in view; either not coming within the fixture's limit fails the test.
// `reachedOne` (when given) runs for each item inside the page once it lies in view.
// Gives those items, in order.
inline QList<QPointer<QQuickItem>> walkFocus(QmlSceneFixture& fixture, const QQuickItem* page, QQuickItem* start,
                                             const QList<unsigned long>& chord, int presses = 60,
                                             const std::function<void(QQuickItem*)>& reachedOne = {},
                                             bool settled = true)
{
    QList<QPointer<QQuickItem>> reached;
    const QString key = chord.size() > 1 ? QStringLiteral("Shift+Tab") : QStringLiteral("Tab");
    if (!start || !start->hasActiveFocus()) {
        ADD_FAILURE() << "the walk's start has no focus";
        return reached;
    }
    QPointer<QQuickItem> last = start;
    for (int press = 1; press <= presses; ++press) {
        if (settled)
            fixture.pressChord(chord);
        else
            fixture.sendChord(chord);
        const auto focus = [&] { return fixture.window()->activeFocusItem(); };
        if (!fixture.waitUntil([&] { return focus() && focus() != last; })) {
            ADD_FAILURE() << key.toStdString() << " " << press << " left the focus on "
                          << (last ? last->objectName().toStdString() : std::string("nothing"));
            return reached;
        }
        EXPECT_TRUE(focusStaysOnAControl(fixture)) << key.toStdString() << " " << press;
        QPointer<QQuickItem> now = focus();
        if (now == start || reached.contains(now) || !isInside(now, page))
            return reached;
        reached.append(now);
        if (!fixture.waitUntil([&] { return now && now->hasActiveFocus() && hiddenPart(now).isEmpty(); })) {
            ADD_FAILURE() << key.toStdString() << " " << press << ": "
                          << (now ? (now->hasActiveFocus() ? hiddenPart(now) : QStringLiteral("the focus was taken away"))
                                  : QStringLiteral("the focus item is gone"))
                                 .toStdString();
            return reached;
        }
        if (reachedOne)
            reachedOne(now);
        last = now;
    }
    return reached;
}

// The picture of the window around the item: its box and the 4 px beyond it, where a
// focus ring lies.
inline QImage pictureAround(QmlSceneFixture& fixture, const QQuickItem* item)
{
    const QImage window = fixture.grab();
    const qreal ratio = window.width() / qMax<qreal>(1, fixture.window()->width());
    const QRectF box = QmlSceneFixture::sceneRect(item).adjusted(-4, -4, 4, 4);
    const QRect pixels = QRectF(box.x() * ratio, box.y() * ratio, box.width() * ratio, box.height() * ratio)
                             .toAlignedRect()
                             .intersected(window.rect());
    return window.copy(pixels);
}

// Whether the item, which has the keyboard focus by keys, paints its focus mark: the
// picture around it differs from the picture once the item has let the focus go (no other
// control takes it). The item gets the focus back as Tab gives it, so a walk goes on from
// there.
inline testing::AssertionResult focusMarkPainted(QmlSceneFixture& fixture, QQuickItem* item)
{
    fixture.settle();
    const QImage focused = pictureAround(fixture, item);
    item->setFocus(false);
    const bool let = fixture.waitUntil([&] { return !item->hasActiveFocus(); });
    fixture.settle();
    // Where it stands now: a field whose list closed with the focus may have scrolled.
    const QImage unfocused = pictureAround(fixture, item);
    item->forceActiveFocus(Qt::TabFocusReason);
    const bool back = fixture.waitUntil([&] { return item->hasActiveFocus(); });
    fixture.settle();
    const QString name = QString::fromLatin1(item->metaObject()->className()) + QLatin1Char(' ') + item->objectName();
    if (!let || !back)
        return testing::AssertionFailure() << name.toStdString() << " would not let the focus go and take it back";
    if (focused == unfocused)
        return testing::AssertionFailure() << name.toStdString() << " looks the same with the focus and without";
    return testing::AssertionSuccess();
}

// What a user can click or type into: buttons (the tabs, rows, switches and check boxes
// among them), pickers, sliders and text fields (not a read-only text to select from).
inline bool isControl(const QQuickItem* item)
{
    if (item->property("readOnly").toBool())
        return false;
    return item->inherits("QQuickAbstractButton") || item->inherits("QQuickComboBox") || item->inherits("QQuickSlider")
        || item->inherits("QQuickTextInput") || item->inherits("QQuickTextEdit");
}

// The visible, enabled controls below `page` that are not among `reached`, skipping what
// lies below an item whose objectName is in `leaveOut` (an item list's suggestion rows,
// which the Tab chain passes by). Each described by its class and objectName.
inline QStringList controlsNotReached(const QQuickItem* page, const QList<QPointer<QQuickItem>>& reached,
                                      const QStringList& leaveOut = {})
{
    QStringList missing;
    const std::function<void(const QQuickItem*)> visit = [&](const QQuickItem* item) {
        if (!item->isVisible() || !item->isEnabled() || leaveOut.contains(item->objectName()))
            return;
        if (isControl(item)) {
            if (!reached.contains(const_cast<QQuickItem*>(item)))
                missing.append(QString::fromLatin1(item->metaObject()->className()) + QLatin1Char(' ') + item->objectName()
                               + QLatin1Char(' ') + item->property("text").toString());
            return; // a control's own parts are not stops of their own
        }
        for (const QQuickItem* child : item->childItems())
            visit(child);
    };
    visit(page);
    return missing;
}

// Waits for a frame of the scene's window drawn after this call: the swap of the first frame
// whose synchronisation with the scene began after it (the scene is not touched during
// one). False when none comes within the fixture's limit.
inline bool awaitNextFrame(QmlSceneFixture& fixture)
{
    QQuickWindow* window = fixture.window();
    if (!window)
        return false;
    // Shared with the handlers, which may run on the render thread after the wait.
    const auto synced = std::make_shared<std::atomic_bool>(false);
    const auto swapped = std::make_shared<std::atomic_bool>(false);
    const auto sync = QObject::connect(
        window, &QQuickWindow::beforeSynchronizing, window, [synced] { *synced = true; }, Qt::DirectConnection);
    const auto swap = QObject::connect(
        window, &QQuickWindow::frameSwapped, window, [synced, swapped] { *swapped = synced->load(); },
        Qt::DirectConnection);
    window->update();
    const bool drawn = fixture.waitUntil([&] { return swapped->load(); });
    QObject::disconnect(sync);
    QObject::disconnect(swap);
    return drawn;
}

// What the X server shows of the window around the item (its box and the 4 px beyond it,
// where the focus ring lies), read on Qt's own connection, so after the frames Qt sent.
// Only that rectangle travels; the window's whole picture where there is no X server.
inline QImage shownAround(QmlSceneFixture& fixture, const QQuickItem* item)
{
    QQuickWindow* window = fixture.window();
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !window)
        return pictureAround(fixture, item);
    const qreal ratio = window->devicePixelRatio();
    const QRectF box = QmlSceneFixture::sceneRect(item).adjusted(-4, -4, 4, 4);
    const QRect pixels = QRectF(box.x() * ratio, box.y() * ratio, box.width() * ratio, box.height() * ratio)
                             .toAlignedRect()
                             .intersected(QRect(QPoint(0, 0), window->size() * ratio));
    if (pixels.isEmpty())
        return QImage();
    xcb_connection_t* connection = x11->connection();
    xcb_get_image_reply_t* reply = xcb_get_image_reply(
        connection,
        xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, xcb_window_t(window->winId()), int16_t(pixels.x()),
                      int16_t(pixels.y()), uint16_t(pixels.width()), uint16_t(pixels.height()), ~0u),
        nullptr);
    if (!reply)
        return QImage();
    QImage picture;
    const int length = xcb_get_image_data_length(reply);
    if (length == pixels.width() * pixels.height() * 4) {
        picture = QImage(pixels.size(), QImage::Format_RGB32);
        const uint8_t* data = xcb_get_image_data(reply);
        for (int row = 0; row < pixels.height(); ++row)
            std::memcpy(picture.scanLine(row), data + row * pixels.width() * 4, size_t(pixels.width()) * 4);
    }
    std::free(reply);
    return picture;
}

// Whether the item, which has had the keyboard focus by keys since the last frame drawn,
// paints its focus mark: what the screen shows around it differs once the item has let the
// focus go (one frame later; a list's row with its list). Only the item's rectangle is read. The item gets the focus
// back as Tab gives it. Where the two look alike, the slow check of the whole window
// (`focusMarkPainted`) has the last word, for a frame that came late.
inline testing::AssertionResult markPaintedAtThisStop(QmlSceneFixture& fixture, QQuickItem* item)
{
    const QImage focused = shownAround(fixture, item);
    item->setFocus(false);
    // A list's row hands the focus to its list, whose keys it had: the list lets it go too.
    QQuickItem* holder = fixture.window()->activeFocusItem();
    if (holder && holder->inherits("QQuickItemView") && isInside(item, holder))
        holder->setFocus(false);
    const bool let = fixture.waitUntil([&] { return !item->hasActiveFocus(); });
    const bool drawn = awaitNextFrame(fixture);
    const QImage unfocused = shownAround(fixture, item);
    item->forceActiveFocus(Qt::TabFocusReason);
    const bool back = fixture.waitUntil([&] { return item->hasActiveFocus(); });
    const QString name = QString::fromLatin1(item->metaObject()->className()) + QLatin1Char(' ') + item->objectName();
    if (!let || !back)
        return testing::AssertionFailure() << name.toStdString() << " would not let the focus go and take it back";
    if (!drawn)
        return testing::AssertionFailure() << "no frame came after " << name.toStdString() << " let the focus go";
    if (!focused.isNull() && focused != unfocused)
        return testing::AssertionSuccess();
    return focusMarkPainted(fixture, item);
}

// Whether the focus, however it came to the item (a landing after an action, a return from
// a popup), shows the item's mark as it stands: once the item has the focus and a frame has
// been drawn, the window's picture around it differs from its picture a frame after the
// item let the focus go. Unlike `markPaintedAtThisStop` it never gives the focus as Tab does
// before it looks, so a focus that came without its mark fails; for the same reason it has
// one look only, and takes the pictures from the scene, not from the X server, which may
// show a frame late on a busy machine. The item gets the focus back afterwards, as by Tab.
inline testing::AssertionResult focusLandsMarked(QmlSceneFixture& fixture, QQuickItem* item)
{
    const QPointer<QQuickItem> target = item;
    if (!target)
        return testing::AssertionFailure() << "no item to land on";
    if (!fixture.waitUntil([&] { return target && target->hasActiveFocus(); }))
        return testing::AssertionFailure() << "the focus is on " << describeItem(fixture.window()->activeFocusItem())
                                           << ", not on " << describeItem(target);
    if (!awaitNextFrame(fixture) || !awaitNextFrame(fixture))
        return testing::AssertionFailure() << "no frame came with the focus on " << describeItem(target);
    if (!target || !target->hasActiveFocus())
        return testing::AssertionFailure() << "the focus left " << describeItem(target) << " again";
    const QImage focused = pictureAround(fixture, target);
    target->setFocus(false);
    const bool let = fixture.waitUntil([&] { return !target || !target->hasActiveFocus(); });
    const bool drawn = awaitNextFrame(fixture);
    if (!target)
        return testing::AssertionFailure() << "the item went";
    const QImage unfocused = pictureAround(fixture, target);
    target->forceActiveFocus(Qt::TabFocusReason);
    fixture.waitUntil([&] { return target && target->hasActiveFocus(); });
    if (!let || !drawn)
        return testing::AssertionFailure() << describeItem(target) << " would not let the focus go";
    if (focused.isNull() || focused == unfocused)
        return testing::AssertionFailure() << describeItem(target) << " has the focus without its mark";
    return testing::AssertionSuccess();
}

// A walk with the chord from `start` through `page` until the focus comes back or leaves
// it, checking at every stop that the item lies in view and paints its focus mark
// (`markPaintedAtThisStop`). Two frames a stop: one drawn once the item has the focus and
// lies in view, one once it has let it go. `start` gets the keyboard focus as Tab gives it
// first. Gives the stops, `start` first.
inline QList<QPointer<QQuickItem>> walkMarked(QmlSceneFixture& fixture, const QQuickItem* page, QQuickItem* start,
                                              const QList<unsigned long>& chord, int presses = 80)
{
    QList<QPointer<QQuickItem>> stops{start};
    const auto checkMark = [&](QQuickItem* item) {
        EXPECT_TRUE(awaitNextFrame(fixture)) << "no frame came with the focus on " << describeItem(item);
        EXPECT_TRUE(markPaintedAtThisStop(fixture, item));
    };
    if (!focusForKeys(fixture, start)) {
        ADD_FAILURE() << "the walk's start takes no focus";
        return stops;
    }
    // Let go and taken again, so the focus has come as by Tab.
    start->setFocus(false);
    fixture.waitUntil([&] { return !start->hasActiveFocus(); });
    start->forceActiveFocus(Qt::TabFocusReason);
    fixture.waitUntil([&] { return start->hasActiveFocus(); });
    checkMark(start);
    stops += walkFocus(fixture, page, start, chord, presses, checkMark, false);
    return stops;
}

// The keyboard round of a page or a popup (`area`) from its first control: Tab walks from
// `first` with every stop in view and marked (`walkMarked`) until the focus comes back;
// every control of the area, but those below an item named in `leaveOut`, is among the
// stops; Shift+Tab walks as many stops back. Gives the stops of the Tab walk.
inline QList<QPointer<QQuickItem>> expectKeyboardRound(QmlSceneFixture& fixture, const QQuickItem* area,
                                                       QQuickItem* first, const QStringList& leaveOut = {},
                                                       int presses = 100)
{
    const auto forward = walkMarked(fixture, area, first, {XK_Tab}, presses);
    EXPECT_EQ(controlsNotReached(area, forward, leaveOut), QStringList()) << forward.size() << " reached";
    if (!focusForKeys(fixture, first)) {
        ADD_FAILURE() << describeItem(first) << " takes no focus for the Shift+Tab walk";
        return forward;
    }
    first->forceActiveFocus(Qt::TabFocusReason);
    const auto backward = walkFocus(fixture, area, first, {XK_Shift_L, XK_Tab}, presses, {}, false);
    EXPECT_EQ(backward.size() + 1, forward.size()) << "Shift+Tab stops";
    return forward;
}

// Counts the keys other than modifiers pressed in the window, as they reach it: a key that
// moves nothing has still arrived (a key taken as a shortcut does not reach the window).
class KeyArrivals : public QObject {
public:
    explicit KeyArrivals(QQuickWindow* window)
        : window_(window)
    {
        window->installEventFilter(this);
    }
    ~KeyArrivals() override
    {
        if (window_)
            window_->removeEventFilter(this);
    }
    int count() const { return count_; }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key != Qt::Key_Shift && key != Qt::Key_Control && key != Qt::Key_Alt && key != Qt::Key_Meta)
                ++count_;
        }
        return false;
    }

private:
    QPointer<QQuickWindow> window_;
    int count_ = 0;
};

// The popup's own item (where its content lies, in the window's overlay) while the popup
// of that objectName is open; null otherwise.
inline QQuickItem* openPopupItem(const QmlSceneFixture& fixture, const QString& name)
{
    const std::function<QQuickItem*(QQuickItem*)> search = [&](QQuickItem* item) -> QQuickItem* {
        for (QQuickItem* child : item->childItems()) {
            const QObject* owner = child->parent();
            if (owner && owner->inherits("QQuickPopup") && owner->objectName() == name && child->isVisible()
                && owner->property("opened").toBool())
                return child;
            if (QQuickItem* found = search(child))
                return found;
        }
        return nullptr;
    };
    return fixture.window() ? search(fixture.window()->contentItem()) : nullptr;
}

// How a popup is opened: from its opener by keys (the opener focused as Tab does, then
// Space) or by a click.
enum class OpenedBy { keys, click };

inline const char* nameOf(OpenedBy by)
{
    return by == OpenedBy::keys ? "by keys" : "by a click";
}

// Opens a popup from its opener, by keys or by a click.
inline void openFrom(QmlSceneFixture& fixture, QQuickItem* opener, OpenedBy by)
{
    ASSERT_NE(opener, nullptr);
    if (by == OpenedBy::click) {
        fixture.click(opener);
        return;
    }
    // The focus given as by the user's own Tab, which ends the one-press rule's armed state.
    lumarok::LumarokPressRule::forget();
    fixture.window()->requestActivate();
    opener->forceActiveFocus(Qt::TabFocusReason);
    ASSERT_TRUE(fixture.waitUntil([&] { return fixture.window()->isActive() && opener->hasActiveFocus(); }));
    fixture.settle();
    fixture.pressChord({XK_space});
}

// Waits for the popup of that name to open, and gives its own item.
inline QQuickItem* awaitOpenPopup(QmlSceneFixture& fixture, const QString& name)
{
    QQuickItem* popup = nullptr;
    if (!fixture.waitUntil([&] { return (popup = openPopupItem(fixture, name)) != nullptr; }))
        ADD_FAILURE() << name.toStdString() << " did not open";
    fixture.settle();
    return popup;
}

// The keyboard round of the popup of that name, once open (`expectKeyboardRound`), from
// where its focus stands when it opens: inside it, on one of its controls (which shows its
// mark), not on the bare popup. Gives the stops of the Tab walk.
inline QList<QPointer<QQuickItem>> expectPopupRound(QmlSceneFixture& fixture, const QString& name,
                                                    const QStringList& leaveOut = {}, int presses = 100)
{
    QQuickItem* popup = awaitOpenPopup(fixture, name);
    if (!popup)
        return {};
    const auto focus = [&] { return fixture.window()->activeFocusItem(); };
    if (!fixture.waitUntil([&] { return isInside(focus(), popup); })) {
        ADD_FAILURE() << "the focus is on " << describeItem(focus()) << ", not in " << name.toStdString();
        return {};
    }
    QQuickItem* first = focus();
    if (!isControl(first)) {
        ADD_FAILURE() << name.toStdString() << " opens with the focus on " << describeItem(first)
                      << ", not on one of its controls";
        return {};
    }
    return expectKeyboardRound(fixture, popup, first, leaveOut, presses);
}

// The keyboard round of a popup that the application opened by itself (champion select's
// sheet, the update alert), once open: its first focus is the popup itself, marked, where
// no key acts; Tab goes on to its first control, and from there the round is
// `expectKeyboardRound`'s. Gives the stops of the Tab walk.
inline QList<QPointer<QQuickItem>> expectRoundOfAPopupOpenedByItself(QmlSceneFixture& fixture, const QString& name,
                                                                     const QStringList& leaveOut = {},
                                                                     int presses = 100)
{
    QQuickItem* popup = awaitOpenPopup(fixture, name);
    if (!popup)
        return {};
    EXPECT_TRUE(focusLandsMarked(fixture, popup)) << name.toStdString() << "'s first focus";
    fixture.pressChord({XK_Tab});
    QQuickItem* first = nullptr;
    if (!fixture.waitUntil([&] {
            first = fixture.window()->activeFocusItem();
            return first && first != popup && isInside(first, popup);
        })) {
        ADD_FAILURE() << "Tab from " << name.toStdString() << " went to " << describeItem(first);
        return {};
    }
    EXPECT_TRUE(isControl(first)) << describeItem(first);
    return expectKeyboardRound(fixture, popup, first, leaveOut, presses);
}

// Presses the chord and waits until the window has had its key.
inline void pressAndAwait(QmlSceneFixture& fixture, KeyArrivals& keys, const QList<unsigned long>& chord)
{
    const int before = keys.count();
    fixture.pressChord(chord);
    EXPECT_TRUE(fixture.waitUntil([&] { return keys.count() > before; })) << "the key did not reach the window";
    fixture.settle();
}

// The popup of that name, open, owns the keyboard: the focus is inside it (on the item named
// `firstFocus` when one is given), each of `tabs` presses of Tab, then of Shift+Tab, keeps it
// there, Escape closes the popup (a second one where the first closed a suggestion list),
// and the focus goes back to `opener`.
inline void expectPopupOwnsTheKeys(QmlSceneFixture& fixture, const QString& name, QQuickItem* opener,
                                   const QString& firstFocus = {}, int tabs = 4)
{
    const QPointer<QQuickItem> openerItem = opener;
    QQuickItem* popup = awaitOpenPopup(fixture, name);
    ASSERT_NE(popup, nullptr);
    const auto focus = [&] { return fixture.window()->activeFocusItem(); };
    ASSERT_TRUE(fixture.waitUntil([&] { return isInside(focus(), popup); }))
        << "the focus is on " << describeItem(focus()) << ", not in " << name.toStdString();
    if (!firstFocus.isEmpty()) {
        EXPECT_EQ(focus()->objectName(), firstFocus) << "first focus";
    }
    KeyArrivals keys(fixture.window());
    const QList<unsigned long> chords[] = {{XK_Tab}, {XK_Shift_L, XK_Tab}};
    for (const auto& chord : chords) {
        for (int press = 1; press <= tabs; ++press) {
            pressAndAwait(fixture, keys, chord);
            ASSERT_TRUE(isInside(focus(), popup))
                << (chord.size() > 1 ? "Shift+Tab " : "Tab ") << press << " took the focus out of "
                << name.toStdString() << " to " << describeItem(focus());
        }
    }
    // Escape; where the focus stands in a field with an open suggestion list, the first
    // closes the list (the field takes the key, which reaches the window) and the next one
    // the popup.
    for (int press = 1; press <= 3 && openPopupItem(fixture, name); ++press) {
        const int before = keys.count();
        fixture.pressChord({XK_Escape});
        fixture.waitUntil([&] { return !openPopupItem(fixture, name) || keys.count() > before; });
    }
    ASSERT_TRUE(fixture.waitUntil([&] { return !openPopupItem(fixture, name); })) << "Escape left it open";
    EXPECT_TRUE(fixture.waitUntil([&] { return openerItem && openerItem->hasActiveFocus(); }))
        << "the focus went to " << describeItem(focus()) << ", not back to " << describeItem(openerItem);
}

} // namespace testsupport
