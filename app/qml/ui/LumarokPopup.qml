import QtQuick
import QtQuick.Controls.Basic as Controls
import QtQuick.Templates as T

// A modal popup, sheet or dialog of the app, which owns the keyboard while it is open,
// opened by keys or by a click:
// - it takes the focus when it opens: `initialFocusItem` when one is set (a confirmation's
//   Cancel, a sheet's first field), else its first control in the Tab chain (the popup
//   itself only when it has none);
// - Tab and Shift+Tab go round its own controls only (the popup is a tab fence), so no key
//   reaches the page behind it;
// - Escape closes it (`closePolicy`); a sheet that gives Escape another meaning sets
//   `Controls.Popup.NoAutoClose` and handles it itself. A suggestion list inside takes
//   Escape first (its field accepts the key's shortcut override while the list is open);
// - when it closes, the item that had the keyboard when it opened (the control that
//   opened it) gets it back, while that item is still shown and enabled.
// The first focus is marked as a focus by keys when the opener had its focus by keys.
Controls.Popup {
    id: popup

    // The item that takes the focus when the popup opens (null: its first control).
    property Item initialFocusItem: null
    // The item that had the keyboard when the popup opened; it gets it back on close.
    property Item opener: null
    // Whether that item had its focus by keys (Tab): the focus then moves as by keys.
    property bool openedByKeys: false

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
        const window = popup.windowOf()
        const focused = window ? window.activeFocusItem : null
        popup.opener = focused && !popup.isOwnItem(focused) ? focused : null
        popup.openedByKeys = popup.opener !== null && popup.opener.visualFocus === true
    }

    onOpened: popup.takeFocus()

    // Gives the focus to `initialFocusItem` or the first control; also for a popup whose
    // content comes after it opened (a Loader's item), once it is there.
    function takeFocus() {
        const reason = popup.openedByKeys ? Qt.TabFocusReason : Qt.PopupFocusReason
        if (popup.initialFocusItem && popup.initialFocusItem.visible && popup.initialFocusItem.enabled) {
            popup.initialFocusItem.forceActiveFocus(reason)
            return
        }
        popup.forceActiveFocus(reason)
        // Its first control in the Tab chain (the popup is a tab fence: the chain starts
        // inside it), so that keys land on a control that shows its mark.
        const first = popup.contentItem ? popup.contentItem.nextItemInFocusChain(true) : null
        if (first && first !== popup.contentItem && popup.isOwnItem(first))
            first.forceActiveFocus(reason)
    }

    // The last of its own items that had the keyboard while it was open.
    property Item lastOwnFocus: null

    Connections {
        target: popup.visible ? popup.windowOf() : null
        function onActiveFocusItemChanged() {
            const focused = popup.windowOf().activeFocusItem
            if (focused && popup.isOwnItem(focused))
                popup.lastOwnFocus = focused
        }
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
        popup.giveFocusBack()
    }

    function giveFocusBack() {
        const opener = popup.opener
        popup.opener = null
        if (!opener || !opener.visible || !opener.enabled || opener.Window.window !== popup.windowOf())
            return
        opener.forceActiveFocus(popup.openedByKeys ? Qt.TabFocusReason : Qt.PopupFocusReason)
    }
}
