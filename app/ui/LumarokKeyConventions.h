#pragma once

// The desktop's key conventions that Qt Quick leaves to each control, kept once for every
// window of the process: an application event filter that kit::install puts in place.
// - A key held down acts once where the focused control does not mean to repeat: the
//   repeated presses and releases of Return, Enter and Space never reach a window, except
//   Space in a text field and Return in a multi-line one, which type on, and none reaches
//   a control the key's first press moved the focus to. A press is a
//   repeat when Qt marks it so, or when the last release of that key carried the same
//   time stamp (X sends a held key as a release and a press of one time; Qt marks only
//   the pairs it finds queued together). A hold lets one release through, the first one
//   Qt does not mark.
// - A one-line text field that the focus reaches by a Tab or Shift+Tab press (one that
//   this filter saw, the last key event of the process) selects its whole text, so typing
//   replaces it; a click leaves the caret where it lands, and a focus given back (a popup
//   closing, a control landing after a key action) leaves the caret where it was with
//   nothing selected, whatever focus reason it carries.
// Main thread.

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QQuickItem>

class QKeyEvent;

namespace lumarok {

class LumarokKeyConventions : public QObject {
    Q_OBJECT

public:
    // Puts the one filter of the process in place (once; later calls do nothing).
    static void install();

    // Whether a repeated press or release of `key` is dropped while `focus` has the
    // keyboard focus.
    static bool dropsRepeat(int key, const QQuickItem* focus);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit LumarokKeyConventions(QObject* parent) : QObject(parent) {}

    // The last key event a window got was a press of Tab or Shift+Tab (Backtab).
    bool tabPressed_ = false;

    // Whether the key event is a repeat of a held key that is dropped while `focus` has
    // the keyboard focus (and notes its time).
    bool dropsKey(const QKeyEvent& key, const QQuickItem* focus);

    // Per key, for its last hold: the time stamp of its last release (0: none known),
    // whether a repeated press was dropped and whether a release was let through, and the
    // control that had the focus when it was first pressed.
    struct Held {
        quint64 lastRelease = 0;
        bool repeating = false;
        bool released = false;
        QPointer<const QQuickItem> origin;
    };
    QHash<int, Held> held_;
};

} // namespace lumarok
