#pragma once

// What the keyboard needs of a window beyond Qt Quick's own focus handling:
// - a key action is a token: Return, Enter, Space or an arrow key pressed on the focused
//   control makes one. Only what that press began may move the focus for it, and only
//   once: the control's own handling of its key (the press, and for Space the release,
//   each with the layout of the frame it changed),
//   the work the control hands the token to (`takeKeyAction`: a store's write, a change of
//   a list's rows, an import) when that work lands (`landKeyAction`), and a control the
//   key disabled while it waits to hand the focus on. A change that carries no token (a
//   sync, a hot key, a timer, a client's event, a write asked for by anything else) never
//   moves the focus. The token ends when it lands, when its work is done
//   (`endKeyAction`), once the handling of its key's release is over and nothing was
//   handed it, at the window's next other input (a pointer's press or wheel, another
//   key), and when the window loses the keyboard (focus out, deactivation); a key whose
//   release goes to another window leaves no token behind;
// - the focus stays where the user acted: when the control that had it by keys goes
//   (destroyed with its row or page), hides or is disabled while its own key is handled,
//   the token is not handed on and nothing else takes the focus, it lands, once the next
//   frame is laid out, on the control that now stands in its place
//   (`LumarokFocusPlace::standIn`), marked as a focus by keys;
// - no landing of a key action, the keeper's own or a view's (`land`), goes to a control
//   whose Return or Space acts at once (`LumarokFocusRule.actsAtOnce`: deletes, removes,
//   resets, makes a build active or saves), so that the same key pressed again acts on
//   nothing the user did not choose;
// - the time of the last key pressed in the window, so that a popup the application opens
//   by itself waits until the typing pauses (`LumarokTypingPause`).
// `LumarokFocusKeeper::of(window)` makes one keeper per window on demand; the kit makes
// one for every Qt Quick window as it is shown. Times come from the kit's scheduler
// (`kit::scheduler()`), so tests drive them by hand.

#include <QObject>
#include <QPointer>
#include <QtQml/qqml.h>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRectF>

#include "app/core/async/Scheduler.h"

namespace lumarok {

// The attached `LumarokFocusRule.actsAtOnce` of a control whose Return or Space deletes,
// removes, resets, makes a build active or saves at once, without a question ("Löschen",
// "Aktivieren", "Block entfernen", "Layout zurücksetzen"; a field while its Return would
// save). A key action's landing never goes there (`LumarokFocusKeeper::land`), so that the
// same key pressed again acts on nothing the user did not choose; the user's own Tab or
// click does.
class LumarokFocusRule : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool actsAtOnce READ actsAtOnce WRITE setActsAtOnce NOTIFY actsAtOnceChanged)
    QML_ATTACHED(LumarokFocusRule)

public:
    using QObject::QObject;

    bool actsAtOnce() const { return actsAtOnce_; }
    void setActsAtOnce(bool actsAtOnce);

    static LumarokFocusRule* qmlAttachedProperties(QObject* object) { return new LumarokFocusRule(object); }
    // Whether the item declares that its Return or Space acts at once.
    static bool keepsLandingsOff(const QObject* item);

signals:
    void actsAtOnceChanged();

private:
    bool actsAtOnce_ = false;
};

// Where a control stood: the control (while it lives), who it is (its `focusKey` where it
// declares one, else its objectName), its rectangle in
// the window, the popup around it (null: the window's content), the list or page it
// stands in (`holder`) and whether it had its focus by keys.
class LumarokFocusPlace {
    Q_GADGET
    Q_PROPERTY(QQuickItem* item READ item)
    Q_PROPERTY(bool byKeys READ byKeys)
    Q_PROPERTY(bool isEmpty READ isEmpty)

public:
    QQuickItem* item() const { return item_.data(); }
    bool byKeys() const { return byKeys_; }
    bool isEmpty() const { return item_.isNull() && name_.isEmpty() && rect_.isNull(); }

    // The place of a control as it stands now.
    static LumarokFocusPlace of(QQuickItem* control, bool byKeys);

    // The control that stands in this place now: the control itself while it is a Tab
    // stop (shown and enabled); else the Tab stop nearest to its place that is who it was
    // (a row or page built anew: its `focusKey`, or an objectName no other Tab stop
    // shares); else, while the control lives (hidden or disabled), the Tab stop nearest to
    // its place among those of its closest ancestor that holds one ("Laden" hidden: "Neu
    // laden" beside it); else (the control is gone) the first Tab stop that followed it in
    // the Tab chain below it and still stands (the next block's first control where a
    // deleted block stood, the add button after the last one); else the Tab stop nearest
    // to its place in its popup or the window's content. Never, but for the control
    // itself, one whose Return or Space acts at once (`LumarokFocusRule`). Null when none.
    QQuickItem* standIn() const;

    // The list or page the control stands in, which holds the focus as a whole where the
    // control no longer stands: the closest area around it that scrolls up and down (a
    // list, a page's content; not a row of tabs or buttons that flicks sideways), inside
    // its popup; else its popup's own item, or the window's content. That item while it is
    // shown in the window (and its popup open), else the window's content; null without
    // a window.
    QQuickItem* holder() const;

private:
    friend class LumarokFocusKeeper;
    friend class LumarokFocusFunctions;
    QPointer<QQuickItem> item_;
    QPointer<QQuickWindow> window_;
    QString name_;
    // Whether `name_` is a `focusKey` (who it is), not only an objectName.
    bool named_ = false;
    QRectF rect_;
    // The Tab stops that followed it in the Tab chain when it got the focus, as far as
    // they stand below it or beside it on its right (the chain's wrap to the top ends it).
    QList<QPointer<QQuickItem>> following_;
    QPointer<QQuickItem> popup_;
    QPointer<QQuickItem> holder_;
    bool inPopup_ = false;
    bool byKeys_ = false;
    bool enabledWhenNoted_ = true;
    // The controls beside it (its parent's) that could not take the focus when it got it
    // (disabled or hidden): one that can by the time it is disabled took its place.
    QList<QPointer<QQuickItem>> waitingBeside_;
};

class LumarokFocusKeeper : public QObject {
    Q_OBJECT

public:
    // The window's keeper, made on the first call.
    static LumarokFocusKeeper* of(QQuickWindow* window);

    // Whether the item takes the focus by Tab and can have it now (shown and enabled).
    static bool isTabStop(const QQuickItem* item);
    // Whether a key action's focus may land on the item: a Tab stop whose Return or Space
    // does not act at once (`LumarokFocusRule`).
    static bool isLandingPlace(const QQuickItem* item);
    // The popup item around the item (a Popup's own item in the window's overlay), if any.
    static QQuickItem* popupAround(const QQuickItem* item);
    // Whether the item, which has the active focus, got it by keys: a control's
    // `visualFocus`, a field's focus reason.
    static bool focusedByKeys(const QQuickItem* item);

    // The control the window's keyboard stands on: the active focus item when it is a
    // control, else the control below it that keeps the focus of its scope while it is
    // disabled or hidden (a button busy with its work). Its `byKeys` as it had the focus.
    LumarokFocusPlace focusedControl() const;

    // Gives the focus back to where a popup was opened from, as the popup closes (as by
    // Tab when `byKeys`), by the key action's rule: to the control while it stands there
    // (shown and enabled), or while it stands there disabled as it was when the popup
    // opened (busy with the popup's work: it keeps the focus of its scope, and Qt gives
    // it the active focus again once it is enabled); else, where the user's own work took
    // it (`takenByTheUser`: a key on a control in the popup, a load that put "Neu laden"
    // where "Laden" was), what stands in its place (`standIn`); else the list or page it
    // stood in holds the focus as a whole (`holder`), unmarked, so that no key acts on a
    // control the user did not choose. False when the place has no window.
    bool giveBack(const LumarokFocusPlace& place, bool takenByTheUser, bool byKeys);

    // Every landing of the focus that the application makes after a key (a view's landing
    // of its key action, a hand-on, a popup's first focus) goes through here: the target
    // gets the focus for `reason` (Tab: marked as by keys); a list or page that is no
    // control holds it as a whole, nothing inside it keeping the focus of its scope. A control whose Return
    // or Space acts at once is refused: the focus stays where it is, and the keeper reports
    // the fault of the view that asked (a warning of "lumarok.kit.focus", which fails a
    // scene test). True when the target has the focus.
    bool land(QQuickItem* target, Qt::FocusReason reason);

    // The last key pressed in the window (not a modifier alone), by the kit's scheduler;
    // none yet: false.
    bool hasKeyPress() const { return hasKeyPress_; }
    Scheduler::TimePoint lastKeyPress() const { return lastKeyPress_; }
    // Whether the user works the window by keys now: its last press was a key's (not a
    // modifier alone) rather than a pointer button's or a touch. Typing into a text field
    // (any key there but Tab, Return, Enter, Escape and the page keys) leaves it as it
    // was: a field clicked into and typed in is the pointer's. False before any press.
    bool worksByKeys() const { return worksByKeys_; }

    // The key action whose key is being handled now, on that control: its token, else 0.
    // Handing it to work (`take`) keeps it beyond its key's handling until the work lands
    // or ends it; the keeper then lands nothing for it itself.
    quint64 keyActionOf(const QQuickItem* control) const;
    quint64 takeKeyAction(const QQuickItem* control);
    // Whether the window is handling a control's own key now (the press, or the release
    // of that key).
    bool handlingKeyAction() const { return keyAction_ != 0 && handling_; }
    // The work the token was handed to has laid out what it did: while the token lives, it
    // ends and true says that the work may move the focus now (once). A token that ended
    // (other input, the window lost the keyboard) or none (0): false.
    bool landKeyAction(quint64 token);
    // The work is done without moving the focus: the token ends.
    void endKeyAction(quint64 token);
    // Whether the token still lives.
    bool keyActionLives(quint64 token) const { return token != 0 && token == keyAction_; }
    // The living key action's token when its control lies inside the item (a popup's
    // content), else 0.
    quint64 keyActionInside(const QQuickItem* item) const;

signals:
    void keyPressed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;

private slots:
    void focusReasonChanged();

private:
    explicit LumarokFocusKeeper(QQuickWindow* window);
    void focusMoved();
    void landAfterLayout();
    // The token ends: whatever waited on it lands nothing.
    void dropKeyAction();
    // Gives the focus to a list or page as a whole.
    static void holdWhole(QQuickItem* holder, Qt::FocusReason reason);
    // The events of the token's key (a press or its release) are handled.
    void keyHandled(quint64 token, bool release);

    QPointer<QQuickWindow> window_;
    // The control that has the focus, and its rectangle as last drawn.
    LumarokFocusPlace current_;
    // The last control that had the focus (also after it let it go).
    LumarokFocusPlace last_;
    // A control by keys whose focus went with it while its key was handled, until it
    // lands for the token `lostToken_` (while that lives).
    LumarokFocusPlace lost_;
    quint64 lostToken_ = 0;
    QMetaObject::Connection reasonWatch_;
    bool hasKeyPress_ = false;
    Scheduler::TimePoint lastKeyPress_{};
    bool worksByKeys_ = false;
    // The living key action: its token (0: none), the control and the key it was pressed
    // on, whether its key is being handled now, whether it was handed to work, and whether
    // its key's release was handled.
    quint64 keyAction_ = 0;
    quint64 tokens_ = 0;
    QPointer<QQuickItem> keyActionControl_;
    int keyActionKey_ = 0;
    bool handling_ = false;
    bool handed_ = false;
    bool released_ = false;
    // The handling's own events are over; it ends with the next frame's layout.
    bool frameAwaited_ = false;
    // The focus goes back to the control the user had put it on (a popup's opener).
    bool givingBack_ = false;
};

// Waits, when started, until the window of `item` has had no key for `pause` ms, then
// emits `paused` (at once when it has had none for that long).
class LumarokTypingPause : public QObject {
    Q_OBJECT
    Q_PROPERTY(QQuickItem* item READ item WRITE setItem NOTIFY itemChanged)
    Q_PROPERTY(int pause READ pause WRITE setPause NOTIFY pauseChanged)
    Q_PROPERTY(bool waiting READ waiting NOTIFY waitingChanged)

public:
    using QObject::QObject;

    QQuickItem* item() const { return item_; }
    void setItem(QQuickItem* item);
    int pause() const { return pause_; }
    void setPause(int pause);
    bool waiting() const { return timer_.isActive(); }

    Q_INVOKABLE void start();
    Q_INVOKABLE void stop();

signals:
    void itemChanged();
    void pauseChanged();
    void waitingChanged();
    void paused();

private:
    void check();

    QPointer<QQuickItem> item_;
    int pause_ = 1000;
    ScheduledTimer timer_;
};

// The QML singleton `LumarokFocus`: the window keeper's places and landing for QML (the
// popups' opener and the return to it).
class LumarokFocusFunctions : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // The control the keyboard of the item's window stands on (`focusedControl`).
    Q_INVOKABLE lumarok::LumarokFocusPlace focusedControl(QQuickItem* inWindow) const;
    // See `LumarokFocusKeeper::giveBack`.
    Q_INVOKABLE bool giveBack(const lumarok::LumarokFocusPlace& place, bool takenByTheUser, bool byKeys) const;
    // See `LumarokFocusKeeper::land`, in the target's window.
    Q_INVOKABLE bool land(QQuickItem* target, int reason) const;
    // When the control can no longer hold the focus (hidden, disabled or gone by what its
    // press did), `next` takes it as by Tab (`land`): true when it did.
    Q_INVOKABLE bool handOver(QQuickItem* control, QQuickItem* next) const;
    // The token of the living key action whose control lies inside the item
    // (`LumarokFocusKeeper::keyActionInside`), in the item's window; 0 when none.
    Q_INVOKABLE double keyActionInside(QQuickItem* item) const;
    // Whether the item's window is handling a control's own key now
    // (`LumarokFocusKeeper::handlingKeyAction`).
    Q_INVOKABLE bool actingByKeys(QQuickItem* inWindow) const;
    // Whether the control's own key is being handled now (`keyActionOf`).
    Q_INVOKABLE bool actsByKeys(QQuickItem* control) const;
    // Whether the user works the item's window by keys now, not by the pointer
    // (`LumarokFocusKeeper::worksByKeys`).
    Q_INVOKABLE bool worksByKeys(QQuickItem* inWindow) const;
    // The token of the control's key action being handled now, handed to the work it
    // begins (`LumarokFocusKeeper::takeKeyAction`); 0 when the control is not acting by
    // its key now (a click, a hot key, a timer).
    Q_INVOKABLE double takeKeyAction(QQuickItem* control) const;
    // See `LumarokFocusKeeper::landKeyAction` and `endKeyAction`, in the item's window.
    Q_INVOKABLE bool landKeyAction(QQuickItem* inWindow, double token) const;
    Q_INVOKABLE void endKeyAction(QQuickItem* inWindow, double token) const;
};

} // namespace lumarok

Q_DECLARE_METATYPE(lumarok::LumarokFocusPlace)
