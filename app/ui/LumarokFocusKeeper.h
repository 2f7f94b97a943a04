#pragma once

// What the keyboard needs of a window beyond Qt Quick's own focus handling:
// - the focus stays where the user acted: when the control that had it by keys goes
//   (destroyed with its row or page), hides or is disabled by what its own key action
//   (Return, Enter or Space on it, or an arrow key that chooses) did, and nothing else takes the focus, it lands, once
//   the next frame is laid out, on the control that now stands in its place
//   (`LumarokFocusPlace::standIn`), marked as a focus by keys. Only a key action lands
//   the focus: from its press until the window's next other input (a pointer's press or
//   wheel, another key), until the focus has landed once for it (by the keeper or by a
//   list, `endKeyAction`), or, once its key is released and its handling is done, as
//   soon as nothing waits for it any more: no control it disabled waits to hand the
//   focus on, and no list holds it while a change of its rows that it began is laid out
//   (`holdKeyAction`). A control that goes after anything else (a click, a hot key, a
//   sync, a timer, a scroll) leaves the focus where Qt puts it (its focus scope, a list);
// - the time of the last key pressed in the window, so that a popup the application opens
//   by itself waits until the typing pauses (`LumarokTypingPause`).
// `LumarokFocusKeeper::of(window)` makes one keeper per window on demand; the kit makes
// one for every Qt Quick window as it is shown. Times come from the kit's scheduler
// (`kit::scheduler()`), so tests drive them by hand.

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRectF>

#include "app/core/async/Scheduler.h"

namespace lumarok {

// Where a control stood: the control (while it lives), who it is (its `focusKey` where it
// declares one, else its objectName), its rectangle in
// the window, the popup around it (null: the window's content) and whether it had its
// focus by keys.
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
    // to its place in its popup or the window's content. Null when none.
    QQuickItem* standIn() const;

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
    // The popup item around the item (a Popup's own item in the window's overlay), if any.
    static QQuickItem* popupAround(const QQuickItem* item);
    // Whether the item, which has the active focus, got it by keys: a control's
    // `visualFocus`, a field's focus reason.
    static bool focusedByKeys(const QQuickItem* item);

    // The control the window's keyboard stands on: the active focus item when it is a
    // control, else the control below it that keeps the focus of its scope while it is
    // disabled or hidden (a button busy with its work). Its `byKeys` as it had the focus.
    LumarokFocusPlace focusedControl() const;

    // Gives the focus to what stands in the place (as by Tab when `byKeys`). A control
    // that still stands there disabled keeps the focus of its scope, and Qt gives it the
    // active focus again once it is enabled. False when nothing stands there.
    bool land(const LumarokFocusPlace& place, bool byKeys);

    // The last key pressed in the window (not a modifier alone), by the kit's scheduler;
    // none yet: false.
    bool hasKeyPress() const { return hasKeyPress_; }
    Scheduler::TimePoint lastKeyPress() const { return lastKeyPress_; }

    // Whether the focused control's own key action is being handled: Return, Enter, Space
    // or an arrow key pressed on a control, and no other input and no landing for it since;
    // after its key's release only while something waits for it (a control it disabled
    // that hands the focus on once enabled, a holder).
    bool actingByKeys() const { return actingByKeys_; }
    // While the key action lasts, `holder` (a list whose rows it changed) keeps it from
    // ending at its key's release until `releaseKeyAction(holder)`; a holder that is
    // destroyed lets it go. Nothing without a key action.
    void holdKeyAction(QObject* holder);
    void releaseKeyAction(QObject* holder);
    // The key action has landed the focus (a list did it): it ends.
    void endKeyAction();

signals:
    void keyPressed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    void focusReasonChanged();

private:
    explicit LumarokFocusKeeper(QQuickWindow* window);
    void focusMoved();
    void landAfterLayout();
    // Ends the key action once its key is up and nothing waits for it.
    void endKeyActionWhenDone();

    QPointer<QQuickWindow> window_;
    // The control that has the focus, and its rectangle as last drawn.
    LumarokFocusPlace current_;
    // The last control that had the focus (also after it let it go).
    LumarokFocusPlace last_;
    // A control by keys whose focus went with it, until it lands.
    LumarokFocusPlace lost_;
    QMetaObject::Connection reasonWatch_;
    bool hasKeyPress_ = false;
    Scheduler::TimePoint lastKeyPress_{};
    bool actingByKeys_ = false;
    // The key that began the key action, while it is down.
    int actingKey_ = 0;
    bool actingKeyDown_ = false;
    // Counts the key presses, so that the end of a release's handling knows its press.
    quint64 presses_ = 0;
    QList<QPointer<QObject>> holders_;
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
// popups' opener and its return).
class LumarokFocusFunctions : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // The control the keyboard of the item's window stands on (`focusedControl`).
    Q_INVOKABLE lumarok::LumarokFocusPlace focusedControl(QQuickItem* inWindow) const;
    // See `LumarokFocusKeeper::land`.
    Q_INVOKABLE bool land(const lumarok::LumarokFocusPlace& place, bool byKeys) const;
    // Whether the item's window is handling a control's own key action
    // (`LumarokFocusKeeper::actingByKeys`): only then may a list move the focus to where
    // the user acted.
    Q_INVOKABLE bool actingByKeys(QQuickItem* inWindow) const;
    // See `LumarokFocusKeeper::holdKeyAction`, `releaseKeyAction` and `endKeyAction`, for
    // the item's window; `holder` is the item.
    Q_INVOKABLE void holdKeyAction(QQuickItem* holder) const;
    Q_INVOKABLE void releaseKeyAction(QQuickItem* holder) const;
    Q_INVOKABLE void endKeyAction(QQuickItem* inWindow) const;
};

} // namespace lumarok

Q_DECLARE_METATYPE(lumarok::LumarokFocusPlace)
