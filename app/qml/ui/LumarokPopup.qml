import QtQuick
import QtQuick.Controls.Basic as Controls
import QtQuick.Templates as T
import Lumarok.Kit

// A modal popup, sheet or dialog of the app, which owns the keyboard while it is open,
// opened by keys or by a click:
// - it takes the focus when it opens: `initialFocusItem` when one is set (a confirmation's
//   Cancel, a sheet's first field), else its first control in the Tab chain (the popup
//   itself only when it has none);
// - Tab and Shift+Tab go round its own controls only (the popup is a tab fence), so no key
//   reaches the page behind it;
// - the mouse wheel reaches a list opened over it (a drop-down's), through the kit's
//   LumarokPopupWheel (C++): Qt's overlay alone would keep it for this modal popup;
// - Escape closes it (`closePolicy`); a sheet that gives Escape another meaning sets
//   `Controls.Popup.NoAutoClose` and handles it itself. A suggestion list inside takes
//   Escape first (its field accepts the key's shortcut override while the list is open);
// - when it closes, the control that had the keyboard when it opened (the control that
//   opened it, or the one a busy scope keeps it for) gets it back while it stands there
//   (shown, enabled, the same item). Where the user's own work took that control (a key
//   on a control in the popup: the load it confirmed put "Neu laden" where "Laden" was;
//   or the work that opened the popup, as it opened: an import that empties its field
//   and so disables its button), what stands in its place gets it; else (hidden,
//   disabled or gone by a sync, a timer, anything the user did not do here) the list or
//   page it stood in holds the focus as a whole, unmarked, where no key acts
//   (`LumarokFocus.giveBack`).
// The first focus is marked as a focus by keys when the opener had its focus by keys; it
// goes through the focus keeper (`LumarokFocus.land`), so it is never a control whose
// Return or Space acts at once.
// A popup the application opens by itself (`opensByItself`: champion select's sheet, the
// update alert) comes through `present()` and goes through `withdraw()`: it waits until
// the window has had no key for `typingPause` ms, so that what the user is typing stays
// where it goes, and its first focus is the popup itself, marked by a ring around it,
// where no key acts (Tab goes on to its controls, Escape closes it).
Controls.Popup {
    id: popup

    // The item that takes the focus when the popup opens (null: its first control).
    property Item initialFocusItem: null
    // That item, a one-line field, has its whole text selected as it takes that focus (by
    // keys or by a click), so typing replaces a proposed text (an editor's default name).
    property bool selectsInitialText: false
    // Its text is still to be selected (nothing typed into it, the focus not moved on).
    property bool initialTextPending: false
    // The item that had the keyboard when the popup opened; it gets it back on close.
    property Item opener: null
    // Whether that item had its focus by keys (Tab): the focus then moves as by keys.
    property bool openedByKeys: false
    // Where that item stood (LumarokFocusPlace): the list or page around it, and what
    // stands there when a key in the popup took it.
    property var openerPlace: null
    // Whether the user's own work took the opener (hid, disabled or removed it) while the
    // popup was open: a key action on a control inside the popup, or the work that opened
    // the popup (one the user asked for), as it opened.
    property bool openerTakenByTheUser: false
    // The popup is opening: the work that opens it has not yet gone back to the event loop.
    property bool opening: false
    // Opened by the application, not by the user (see `present`).
    property bool opensByItself: false
    // How long the window has to have had no key before such a popup opens.
    property int typingPause: 1000
    // Whether `present()` waits for the typing to pause.
    readonly property bool presenting: typingWait.waiting
    // Whether the popup's own item has the focus (its first focus when it opened by itself).
    property bool ownFocus: false
    // Its own item takes the first focus, marked, also when the user opened it (a menu none
    // of whose entries may take it: each would change the text at once).
    property bool firstFocusOnItself: false

    // Opens a popup that the application opens by itself once the typing pauses.
    function present() {
        if (popup.visible)
            return
        typingWait.start()
    }
    function withdraw() {
        typingWait.stop()
        popup.close()
    }

    property LumarokTypingPause typingWait: LumarokTypingPause {
        item: popup.parent
        pause: popup.typingPause
        onPaused: popup.open()
    }

    // The mark of the popup's own focus, around its panel.
    property LumarokFocusRing ownFocusRing: LumarokFocusRing {
        objectName: "popupFocusRing"
        parent: popup.background
        control: popup.background
        controlRadius: 8
        shown: popup.ownFocus
        z: 1
    }

    modal: true
    focus: true
    closePolicy: Controls.Popup.CloseOnEscape

    function isOwnItem(item) {
        for (let step = item; step; step = step.parent)
            if (step === popup.contentItem || step === popup.background)
                return true
        return false
    }

    function windowOf() {
        return popup.parent ? popup.parent.Window.window : null
    }

    onAboutToShow: {
        const place = popup.parent ? LumarokFocus.focusedControl(popup.parent) : null
        const control = place && !place.isEmpty ? place.item : null
        // No control: the item that has the keyboard, as it is.
        const window = popup.windowOf()
        const focused = control ? control : window ? window.activeFocusItem : null
        const mine = focused && popup.isOwnItem(focused)
        popup.opener = focused && !mine ? focused : null
        popup.openerPlace = control && !mine ? place : null
        popup.openedByKeys = popup.openerPlace !== null && place.byKeys
        popup.openerTakenByTheUser = false
        popup.opening = !popup.opensByItself
        if (popup.opening)
            Qt.callLater(() => { popup.opening = false })
        // Opened by a press (Return, Space, a click): that press acted, and the same press
        // again within a double click's time does nothing (the kit's LumarokPressRule; a
        // popup that opens by itself is no press and arms nothing).
        LumarokPressRule.acted(popup)
    }
    // Closed by a press: the same.
    onAboutToHide: LumarokPressRule.acted(popup)

    // Whether the opener stands there now: shown, enabled, in the popup's window (null
    // once it is gone).
    readonly property bool openerStands: !!opener && opener.visible && opener.enabled
                                         && opener.Window.window === popup.windowOf()
    // It stops standing while the popup is open: by the work of a key pressed in the
    // popup, or by anything else.
    onOpenerStandsChanged: {
        if (!popup.visible || !popup.openerPlace || popup.openerTakenByTheUser || popup.openerStands)
            return
        popup.openerTakenByTheUser = popup.opening
            || (!!popup.contentItem && LumarokFocus.keyActionInside(popup.contentItem) !== 0)
    }

    onOpened: popup.takeFocus()

    // Gives the focus to `initialFocusItem` or the first control; also for a popup whose
    // content comes after it opened (a Loader's item), once it is there.
    function takeFocus() {
        const reason = popup.openedByKeys ? Qt.TabFocusReason : Qt.PopupFocusReason
        if (popup.opensByItself || popup.firstFocusOnItself) {
            popup.forceActiveFocus(reason)
            return
        }
        if (popup.initialFocusItem && popup.initialFocusItem.visible && popup.initialFocusItem.enabled) {
            LumarokFocus.land(popup.initialFocusItem, reason)
            if (popup.selectsInitialText) {
                // Again once the bindings that brought the popup up have given the field
                // its text (an editor's name follows the editor the sheet opened for), and
                // when the focus comes back to it before the user has typed or moved on.
                const field = popup.initialFocusItem
                popup.initialTextPending = true
                field.selectAll()
                Qt.callLater(() => { if (popup.initialTextPending && field.activeFocus) field.selectAll() })
            }
            return
        }
        popup.forceActiveFocus(reason)
        // Its first control in the Tab chain (the popup is a tab fence: the chain starts
        // inside it), so that keys land on a control that shows its mark.
        const first = popup.contentItem ? popup.contentItem.nextItemInFocusChain(true) : null
        if (first && first !== popup.contentItem && popup.isOwnItem(first))
            LumarokFocus.land(first, reason)
    }

    // The last of its own items that had the keyboard while it was open.
    property Item lastOwnFocus: null

    Connections {
        target: popup.visible ? popup.windowOf() : null
        function onActiveFocusItemChanged() {
            const focused = popup.windowOf().activeFocusItem
            if (focused && popup.isOwnItem(focused))
                popup.lastOwnFocus = focused
            popup.ownFocus = focused !== null && popup.contentItem !== null && focused === popup.contentItem.parent
            if (popup.initialTextPending && focused === popup.initialFocusItem)
                focused.selectAll()
            else if (focused !== null && !popup.ownFocus)
                popup.initialTextPending = false
        }
    }

    Connections {
        target: popup.initialTextPending ? popup.initialFocusItem : null
        ignoreUnknownSignals: true
        function onTextEdited() { popup.initialTextPending = false }
    }

    // What had the focus inside lets it go, with every focus scope around it up to the
    // content, so that the popup's focus scope gives none of them back at the next opening
    // (a control at the sheet's end, which would be scrolled into view). A popup hidden by
    // its owner (a sheet whose model went) has already lost the active focus by then.
    onClosed: {
        for (let step = popup.lastOwnFocus; step; step = step.parent) {
            step.focus = false
            if (step === popup.contentItem || step === popup.background)
                break
        }
        popup.lastOwnFocus = null
        popup.ownFocus = false
        popup.initialTextPending = false
        popup.giveFocusBack()
    }

    function giveFocusBack() {
        const opener = popup.opener
        const stands = popup.openerStands
        const place = popup.openerPlace
        const takenByTheUser = popup.openerTakenByTheUser
        popup.openerPlace = null
        popup.opener = null
        popup.openerTakenByTheUser = false
        if (stands)
            opener.forceActiveFocus(popup.openedByKeys ? Qt.TabFocusReason : Qt.PopupFocusReason)
        else if (place)
            LumarokFocus.giveBack(place, takenByTheUser, popup.openedByKeys)
    }
}
