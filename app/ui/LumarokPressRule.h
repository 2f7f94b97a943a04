#pragma once

// One press acts once, in every window of the process: an application event filter that
// kit::install puts in place beside the key conventions and the popup wheel.
//
// After a press that acted (Return, Enter or Space that pressed a control, chose from a
// list, saved, opened or closed a sheet or a question; a left click that did), the same key
// again, or a left press near the same point, within the platform's double-click interval
// (QStyleHints::mouseDoubleClickInterval, counted between the events' own time stamps; for
// the pointer within the larger of mouseDoubleClickDistance and startDragDistance on each
// axis) is swallowed: the press (with its shortcut override, so no shortcut takes it), the
// double click Qt makes of it, its release, and, for a key held from there, its repeats. A
// swallowed press counts the interval anew from its own time, so a burst of quick presses
// acts once. Return and Enter count as one key.
//
// What acted is told, not guessed: a control whose press acts calls `acted` (QML: the
// singleton `LumarokPressRule.acted(control)`) from its own handling of that press (the
// kit's buttons in `onClicked`, the switch in `onToggled`, a popup as it opens and closes).
// `acted` arms the rule with the input the window is handling at that moment: a press or
// release of Return, Enter or Space, or a left press, release or double click; anything
// else (another key, a timer, a network answer, a hot key) arms nothing, and neither does
// an event without a time stamp (a synthetic one sent by hand). A press that did not act
// (on a disabled control, on empty space, in a text field) arms nothing.
//
// Never swallowed: Tab, the arrows, page keys, typing, modifiers; any press of another key
// or button, a wheel turn or a pointer move farther than the distance ends the armed
// state, so only the very next press of the same key or button can be swallowed. A key
// that types in the control the press that acted went to (Space in a text field, Return
// in a multi-line one: the key conventions' `dropsRepeat`) is never swallowed; asked of
// that control, not of the one that has the focus at the second press, so Space on a
// button that put the focus into a field, again at once, types nothing there. Text fields,
// sliders, scroll bars and the overlay's widgets arm nothing, so their double clicks and
// repeated clicks on a track act as always. A held key's repeats are left to the key
// conventions (it acts once). Global hot keys come as native X events, which never reach
// this filter: they neither arm nor are swallowed.
//
// A filter installed later (Qt asks the filter installed last first) that takes keys for
// itself, the hot-key capture, asks `swallows` first and leaves such a press to the rule.
// Main thread.
//
// Only the left button presses a control. That half of the rule is the controls' own, not
// this filter's (which sees a press before Qt Quick hands it out and cannot tell a field
// or a popup's outside press from a button): Qt Quick's controls, mouse areas and tap
// handlers take the left button alone, and a control that shows the pointing hand does
// so through the kit's LumarokPointingHand, never through a pointer handler of its own
// (with one, a T.Button or T.AbstractButton takes a press of any button as a click). The
// presses of another button that act, the only ones:
//   - a text field's edit menu, by the right button (LumarokEditMenu);
//   - a text field's paste of the X selection, by the middle button;
//   - the TFT board's cell menu, by the right button;
//   - a press of any button outside an open popup, which closes it and acts on nothing
//     else.

#include <QHash>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QWindow>

class QKeyEvent;

namespace lumarok {

class LumarokPressRule : public QObject {
    Q_OBJECT

public:
    // Puts the one filter of the process in place (once; later calls do nothing).
    static void install();

    // The press being handled now acted (see above); `by` is the control, popup or item
    // that acted (its window, where it has one, has to be the one the input came to).
    static void acted(QObject* by);

    // Whether the rule swallows this event when it reaches its filter (a key press, its
    // shortcut override or release, a left press, double click or release), without
    // changing anything.
    static bool swallows(QObject* watched, QEvent* event);

    // Whether a press that acted is armed now (tests).
    static bool armed();
    // Forgets the press that acted: the next press is one of its own (a test's new scene).
    static void forget();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;

private:
    explicit LumarokPressRule(QObject* parent) : QObject(parent) {}

    enum class Kind { none, key, pointer };
    // An input event as the rule counts it: Return (for Enter too) or Space, or the left
    // button at a point on the screen, at its time stamp, in its window; `native` tells a
    // key of the window system from one made by a test library, whose clocks differ;
    // `types`: the key went to a control it types into (Space in a text field, Return in a
    // multi-line one).
    struct Input {
        Kind kind = Kind::none;
        int key = 0;
        quint64 time = 0;
        QPointF point;
        bool native = false;
        bool types = false;
        QPointer<QWindow> window;
    };
    // The rule's decision on a key's press, made at its shortcut override and kept for the
    // press that follows.
    struct Decided {
        int key = 0;
        quint64 time = 0;
        quint32 scanCode = 0;
        bool swallow = false;
        bool valid = false;
    };
    // Per key of the rule (Return, Space): the time of its last release (0: none) and
    // whether its press was swallowed (its release and repeats go with it).
    struct KeyState {
        quint64 lastRelease = 0;
        bool swallowing = false;
    };

    static int ruleKey(int key);
    static bool isModifier(int key);
    static QWindow* windowOf(QObject* object);
    static QPointF pointOf(const QEvent* event);
    // Whether a fresh press (no repeat) of the key, in the window, would be swallowed.
    bool keyWithinInterval(int key, quint64 time, bool native) const;
    // The key as the rule counts it, with what the window's focused control makes of it.
    static Input keyInput(int rule, const QKeyEvent& key, QWindow* window);
    bool pointerWithinInterval(const QPointF& point, quint64 time) const;
    bool isRepeat(const QKeyEvent& key) const;
    bool decideKeyPress(const QKeyEvent& key) const;
    bool keyPress(const QKeyEvent& key, QWindow* window, bool fromOverride);
    // The input the window is handling now, until the event posted after it comes.
    void handle(const Input& input);
    void disarm() { armed_ = Input{}; }

    Input handling_;
    quint64 handlingSerial_ = 0;
    Input armed_;
    Decided decided_;
    QHash<int, KeyState> keys_;
    bool swallowingButton_ = false;
};

// The QML singleton `LumarokPressRule`: `acted(control)` from a control's own handling of a
// press that acted.
class LumarokPressRuleFunctions : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    Q_INVOKABLE void acted(QObject* by) const { LumarokPressRule::acted(by); }
    Q_INVOKABLE bool armed() const { return LumarokPressRule::armed(); }
};

} // namespace lumarok
