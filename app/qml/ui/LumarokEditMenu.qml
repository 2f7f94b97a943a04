import QtQuick
import QtQuick.Layouts
import QtQuick.Controls.Basic as Controls
import QtQuick.Templates as T
import Lumarok.Kit

// The edit menu of a text field, opened by the kit's LumarokEditMenu filter (C++) with a
// right click, the menu key or Shift+F10 in any field of the window (one menu per window,
// made at its first use): Undo, Redo, Cut, Copy, Paste, Delete and Select All, each
// enabled only when it can act on the field as it stands when the menu opens (Paste only
// with text on the clipboard; Cut, Copy and Delete only with a selection); a read-only
// text shows Copy and Select All alone.
// A popup of the kit (LumarokPopup): it takes the focus (the first of Copy, Paste and
// Select All that can act, so Return right after the menu key changes no text; with none
// of them, the menu itself, marked), Tab and the arrows go round its entries, Escape or a
// press outside closes it, and the field gets the focus back with its selection. An entry
// acts once the menu has closed, through LumarokEditing.apply: the field's own keys for
// the edits (its own handlers decide on a paste, as for Ctrl+V), its copy() and
// selectAll() for the rest. Each entry tells the one-press rule that it acted, so a
// second click within a double click's time reaches nothing.
LumarokPopup {
    id: menu

    // The field the menu acts on.
    property Item field: null
    // Opened by a key (the menu key, Shift+F10): the first entry shows its mark.
    property bool byKeys: false
    readonly property bool readOnly: !!field && field.readOnly === true
    property bool hasSelection: false
    property bool canUndo: false
    property bool canRedo: false
    property bool canPaste: false
    property bool canSelectAll: false
    // The entry chosen, done once the menu has closed.
    property string chosen: ""

    modal: true
    dim: false
    closePolicy: Controls.Popup.CloseOnEscape | Controls.Popup.CloseOnPressOutside
    padding: 4
    // Never past the window's edges.
    margins: 4

    // Opens the menu for `target` with its top-left corner at (x, y) in the window, or
    // beside that point where the window's edge leaves no room.
    function openFor(target, atX, atY, keys) {
        menu.field = target
        // Before the menu takes the focus: the field counts itself focused meanwhile.
        LumarokEditing.menuField = target
        menu.byKeys = keys
        const start = target.selectionStart
        const end = target.selectionEnd
        // A password's characters are never copied.
        const plain = target.echoMode === undefined || target.echoMode === TextInput.Normal
        menu.hasSelection = start !== end && plain
        menu.canUndo = !menu.readOnly && target.canUndo === true
        menu.canRedo = !menu.readOnly && target.canRedo === true
        menu.canPaste = !menu.readOnly && LumarokEditing.clipboardHasText()
        menu.canSelectAll = target.length > 0 && !(start === 0 && end === target.length)
        // (Read from the state: an entry counts as hidden while the menu is closed.)
        const first = menu.hasSelection ? copyEntry : menu.canPaste ? pasteEntry : menu.canSelectAll ? selectAllEntry : null
        menu.initialFocusItem = first
        menu.firstFocusOnItself = first === null
        const room = menu.parent
        const w = menu.implicitWidth
        const h = menu.implicitHeight
        menu.x = atX + w + menu.margins <= room.width ? atX : Math.max(menu.margins, atX - w)
        menu.y = atY + h + menu.margins <= room.height ? atY : Math.max(menu.margins, atY - h)
        menu.open()
    }

    // The entry before (-1) or after (1) `entry` among those that can act, round the end,
    // takes the focus as by Tab.
    function focusBeside(entry, step) {
        const entries = [undoEntry, redoEntry, cutEntry, copyEntry, pasteEntry, deleteEntry, selectAllEntry]
            .filter(each => each.visible && each.enabled)
        const at = entries.indexOf(entry)
        if (at < 0)
            return
        entries[(at + step + entries.length) % entries.length].forceActiveFocus(step < 0 ? Qt.BacktabFocusReason : Qt.TabFocusReason)
    }

    function choose(action) {
        menu.chosen = action
        menu.close()
    }

    onAboutToShow: {
        if (menu.byKeys)
            menu.openedByKeys = true
    }

    // After the popup's own close (the field has the focus back, its selection kept): the
    // entry's work.
    onClosed: {
        const target = menu.field
        const action = menu.chosen
        menu.chosen = ""
        menu.field = null
        if (!target || !target.visible || !target.enabled) {
            LumarokEditing.menuField = null
            return
        }
        if (action !== "")
            LumarokEditing.apply(target, action)
        LumarokEditing.menuField = null
    }

    // An entry: a row of the menu, lit under the pointer and when focused.
    component Entry: T.Button {
        id: entry
        // What it does ("undo", "paste", ...: LumarokEditing.apply).
        property string work
        Layout.fillWidth: true
        implicitWidth: implicitContentWidth + leftPadding + rightPadding
        implicitHeight: implicitContentHeight + topPadding + bottomPadding
        leftPadding: 12
        rightPadding: 12
        topPadding: 5
        bottomPadding: 5
        hoverEnabled: enabled
        font.pixelSize: LumarokTextStyle.body

        contentItem: Text {
            text: entry.text
            font: entry.font
            color: entry.enabled ? LumarokPalette.textPrimary : LumarokPalette.textMuted
            textFormat: Text.PlainText
            verticalAlignment: Text.AlignVCenter
            elide: Text.ElideRight
        }
        background: Rectangle {
            radius: 4
            color: entry.enabled && (entry.hovered || entry.down) ? LumarokPalette.withOpacity(LumarokPalette.gold, 0.14)
                                                                  : "transparent"
        }
        // The mark lies inside the row, so the rows beside it keep theirs whole.
        LumarokFocusRing { outset: -1; controlRadius: 4 }

        Keys.onReturnPressed: clicked()
        Keys.onEnterPressed: clicked()
        // The arrows go round the entries that can act, as Tab does.
        Keys.onUpPressed: menu.focusBeside(entry, -1)
        Keys.onDownPressed: menu.focusBeside(entry, 1)
        onClicked: {
            LumarokPressRule.acted(entry)
            menu.choose(entry.work)
        }
    }

    contentItem: ColumnLayout {
        spacing: 0
        Entry {
            id: undoEntry
            objectName: "editMenuUndo"
            work: "undo"
            visible: !menu.readOnly
            enabled: menu.canUndo
            text: L.t("app.edit_menu.undo")
        }
        Entry {
            id: redoEntry
            objectName: "editMenuRedo"
            work: "redo"
            visible: !menu.readOnly
            enabled: menu.canRedo
            text: L.t("app.edit_menu.redo")
        }
        Rectangle {
            visible: !menu.readOnly
            Layout.fillWidth: true
            Layout.topMargin: 3
            Layout.bottomMargin: 3
            implicitHeight: 1
            color: LumarokPalette.goldHairline
        }
        Entry {
            id: cutEntry
            objectName: "editMenuCut"
            work: "cut"
            visible: !menu.readOnly
            enabled: menu.hasSelection
            text: L.t("app.edit_menu.cut")
        }
        Entry {
            id: copyEntry
            objectName: "editMenuCopy"
            work: "copy"
            enabled: menu.hasSelection
            text: L.t("app.edit_menu.copy")
        }
        Entry {
            id: pasteEntry
            objectName: "editMenuPaste"
            work: "paste"
            visible: !menu.readOnly
            enabled: menu.canPaste
            text: L.t("app.edit_menu.paste")
        }
        Entry {
            id: deleteEntry
            objectName: "editMenuDelete"
            work: "delete"
            visible: !menu.readOnly
            enabled: menu.hasSelection
            text: L.t("app.edit_menu.delete")
        }
        Rectangle {
            Layout.fillWidth: true
            Layout.topMargin: 3
            Layout.bottomMargin: 3
            implicitHeight: 1
            color: LumarokPalette.goldHairline
        }
        Entry {
            id: selectAllEntry
            objectName: "editMenuSelectAll"
            work: "selectAll"
            enabled: menu.canSelectAll
            text: L.t("app.edit_menu.select_all")
        }
    }

    background: Rectangle {
        implicitWidth: 180
        radius: 8
        color: LumarokPalette.panelRaised
        border.width: 1
        border.color: LumarokPalette.goldBorder
    }
}
