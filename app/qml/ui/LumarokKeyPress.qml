pragma Singleton
import QtQuick
import Lumarok.Kit

// The keyboard focus after a control's press that hides or disables the control itself
// (a button at the end of its range, a create button whose field it empties): the focus
// stays with what the user acted on. The owner notes `byKeys` before the press acts and
// calls `handOver` right after it, so the hand-over happens within the key's own handling.
QtObject {
    // Whether the control's press now is the user's key action on it: its own key
    // (Return, Enter or Space on the control with the focus) is being handled now, never a
    // click, a hot key or a timer.
    function byKeys(control) {
        return !!control && LumarokFocus.actsByKeys(control)
    }

    // When the control can no longer hold the focus (hidden, disabled or gone with what it
    // removed), `next` takes it as by Tab, marked, through the focus keeper, which never
    // lands on a control whose Return or Space acts at once. Gives whether it did.
    function handOver(control, next) {
        return LumarokFocus.handOver(control, next)
    }

    // Whether the item is a single-line field inside `owner` that leaves Return to it (a
    // sheet whose Return in a field saves). A field that uses Return itself declares
    // `takesReturn` while it does (a search whose list is open); a text area takes it as a
    // new line.
    function leavesReturnTo(item, owner) {
        if (!item || !owner || item === owner || item.cursorPosition === undefined || item.takesReturn === true
                || item.lineCount !== undefined)
            return false
        for (let holder = item.parent; holder; holder = holder.parent)
            if (holder === owner)
                return true
        return false
    }
}
