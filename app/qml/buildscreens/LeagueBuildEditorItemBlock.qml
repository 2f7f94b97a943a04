import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Lumarok.Kit
import "../widgets" as Symbols

// One item block of the editor: its title field with the remove button (while the
// editor holds two or more blocks), the kind with the add- and remove-slot buttons (while
// the kind's limits leave a choice), and one row per slot (number, icon of a chosen item,
// item picker; made as they come near the view).
// Every change goes to the editor by the block's id (`blockKey`). A slot added by keys
// takes the focus into its field (also where "Add slot" is disabled, the block full);
// "Remove slot" disabled under the focus of its own key action (down to the least slots)
// hands the focus to "Add slot".
ColumnLayout {
    id: block
    property var editor: null
    property var assets: null
    // The editor view's `returnSavesIn(item)`: whether Return in a field would save now.
    property var returnSavesIn: null
    property string blockKey
    property string kind
    property string title
    property var slotItems: []
    property int slotRowCount: 0
    property bool canAddSlot: false
    property bool canRemoveSlot: false
    property bool canRemoveBlock: false
    // Where the block stands in the editor's scrolling content (-1 before it is placed),
    // and the span around the visible area in which its slot rows are made (`y` its top,
    // `height` its extent; it moves by steps).
    property real contentTop: -1
    property rect nearArea
    // The place in the block next to which Tab and Shift+Tab go on from the focus (a slot
    // row's index, -1 above the first row, the slot count below the last; anything else:
    // none): the rows beside it stay made wherever the span lies.
    property int focusRow: -3
    // What a slot row not made yet holds.
    property real slotRowHeight: 30

    // A slot row was made, this high.
    signal slotRowMade(real height)
    // "Remove block" was pressed: the owner removes the block and places the focus.
    signal removeRequested(Item button)

    // Gives the first slot's field the focus, marked, as Tab does (its list opens).
    function takeFirstSlotFocus() {
        if (slotRows.count > 0)
            slotRows.itemAt(0).takeFocus(Qt.TabFocusReason)
    }

    objectName: "itemBlock:" + blockKey
    Layout.fillWidth: true
    spacing: 8

    RowLayout {
        Layout.fillWidth: true
        spacing: 8

        BuildEditorTextField {
            id: titleField
            objectName: "itemBlockTitle"
            Layout.fillWidth: true
            // No key action's focus lands here while Return would save.
            LumarokFocusRule.actsAtOnce: !!block.returnSavesIn && block.returnSavesIn(titleField)
            text: block.title
            maximumLength: block.editor ? block.editor.blockTitleFieldLength : 32767
            placeholderText: L.t("builds.editor.items.block_name")
            onTextEdited: {
                const typed = text
                const cursor = cursorPosition
                block.editor.setBlockTitle(block.blockKey, typed)
                // An edit past the title's bound is taken as far as it fits: the field shows
                // what the model keeps, the cursor after what it took.
                if (text !== block.title)
                    text = Qt.binding(function() { return block.title })
                if (text !== typed)
                    cursorPosition = Math.max(0, Math.min(cursor - (typed.length - length), length))
            }
        }

        T.Button {
            id: removeButton
            objectName: "itemBlockRemove"
            visible: block.canRemoveBlock
            implicitWidth: 26
            implicitHeight: 26
            Accessible.name: L.t("builds.editor.items.action.remove_block")
            LumarokToolTip {
                text: L.t("builds.editor.items.action.remove_block")
                visible: parent.hovered
            }
            LumarokFocusRule.actsAtOnce: true
            onClicked: { LumarokPressRule.acted(removeButton); block.removeRequested(removeButton) }
            Keys.onReturnPressed: clicked()
            Keys.onEnterPressed: clicked()
            LumarokFocusRing {}
            contentItem: Symbols.OverlaySymbol {
                size: 18
                name: "trash"
                color: LumarokPalette.red
                opacity: removeButton.down ? 0.7 : 1
            }
            background: Item {}
        }
    }

    // The kind, and the add- and remove-slot buttons above the slot rows: a slot that comes
    // or goes moves neither, and both keep their places (the one that cannot act is
    // disabled), so a second click lands on what the first one pressed.
    RowLayout {
        Layout.fillWidth: true
        spacing: 8

        Text {
            objectName: "itemBlockKind"
            Layout.fillWidth: true
            text: block.editor ? block.editor.blockKindTitle(block.kind, L.locale) : ""
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font.pixelSize: LumarokTextStyle.caption - 1
            color: LumarokPalette.textSecondary
        }
        LumarokGhostButton {
            id: addSlotButton
            objectName: "itemBlockAddSlot"
            visible: block.canAddSlot || block.canRemoveSlot
            enabled: block.canAddSlot
            text: L.t("builds.editor.items.action.add_slot")
            onClicked: block.addSlot(addSlotButton)
        }
        LumarokGhostButton {
            id: removeSlotButton
            objectName: "itemBlockRemoveSlot"
            visible: block.canAddSlot || block.canRemoveSlot
            enabled: block.canRemoveSlot
            LumarokFocusRule.actsAtOnce: true
            text: L.t("builds.editor.items.action.remove_slot")
            onClicked: block.removeSlot(removeSlotButton)
        }
    }

    // A slot added by keys takes the focus into its new field; where no row came (the
    // stored items reach beyond the count) and the button is disabled, the block's last
    // slot, the one the count now takes in, does. Never "Remove slot": a second key there
    // would drop the slot just added with its item.
    function addSlot(button) {
        const byKeys = LumarokKeyPress.byKeys(button)
        const rowsBefore = block.slotRowCount
        block.editor.increaseSlots(block.blockKey)
        if (byKeys && (block.slotRowCount > rowsBefore || !button.enabled))
            slotRows.itemAt(block.slotRowCount - 1).takeFocus(Qt.TabFocusReason)
    }

    function removeSlot(button) {
        const byKeys = LumarokKeyPress.byKeys(button)
        block.editor.decreaseSlots(block.blockKey)
        if (byKeys)
            LumarokKeyPress.handOver(button, addSlotButton)
    }

    // The slot rows within the near span, by index (`x` the first, `y` the last; none
    // while the block's layout has not placed them), from the rows' tops.
    readonly property point nearRows: block.rowsWithin(block.nearArea, block.contentTop, slotRows.count)
    // A row reaches to where the next one starts; the last, as far as `slotRowHeight`.
    // Only the tops are read (the layout sets them as it lays out), never a height a row
    // takes as it is made.
    function rowsWithin(area, top, count) {
        let first = -1
        let last = -2
        if (top < 0)
            return Qt.point(first, last)
        let holder = count > 0 ? slotRows.itemAt(0) : null
        for (let index = 0; index < count; ++index) {
            const next = index + 1 < count ? slotRows.itemAt(index + 1) : null
            // A row stands below the title, so a row at 0 is one not placed yet.
            if (holder && holder.y > 0) {
                const rowTop = top + holder.y
                if (rowTop >= area.y + area.height)
                    break
                const rowBottom = next && next.y > holder.y ? top + next.y : rowTop + block.slotRowHeight
                if (rowBottom > area.y) {
                    if (first < 0)
                        first = index
                    last = index
                }
            }
            holder = next
        }
        return Qt.point(first, last)
    }

    // Where in the block `item` (the focus) lies, for the editor's `focusRow`: `row` when it
    // lies in a slot row, else -1 (the title, the remove button and the slot buttons, all
    // above the rows).
    function placeOfFocus(item, row) {
        return row >= 0 ? row : -1
    }

    // A slot row is made while it lies near the editor's visible area (`nearRows`) or
    // beside the focus (`focusRow`), and let go when it leaves both; a row not made yet
    // holds `slotRowHeight`, one let go the height it had. Tab brings each field it
    // reaches into view, which makes the rows after it before the focus gets there.
    Repeater {
        id: slotRows
        model: block.slotRowCount

        delegate: Loader {
            id: slotHolder
            required property int index
            readonly property int itemId: index < block.slotItems.length ? block.slotItems[index] : 0
            // Marks the holder for the editor's way up from the focus.
            readonly property int heldSlot: index
            readonly property bool made: (index >= block.nearRows.x && index <= block.nearRows.y)
                                         || Math.abs(index - block.focusRow) <= 1
            property real keptHeight: -1
            readonly property real madeHeight: item ? item.implicitHeight : -1
            onMadeHeightChanged: if (madeHeight > 0) keptHeight = madeHeight

            objectName: "itemSlot:" + index
            Layout.fillWidth: true
            Layout.preferredHeight: item ? item.implicitHeight : keptHeight > 0 ? keptHeight : block.slotRowHeight
            active: made
            // Told after the change that made it: what a row not made holds is read by
            // `nearRows`.
            onLoaded: Qt.callLater(block.slotRowMade, item.implicitHeight)
            sourceComponent: LeagueBuildEditorSlotRow {
                index: slotHolder.index
                itemId: slotHolder.itemId
                assets: block.assets
                onChosen: function(itemId) { block.editor.setSlotItem(block.blockKey, slotHolder.index, itemId) }
            }

            // Makes the row if it is not made yet (held as the focus's place, which the
            // focus then confirms) and gives its picker the focus.
            function takeFocus(reason) {
                block.holdRow(slotHolder.index)
                item.takeFocus(reason)
            }
        }
    }

    // Holds the row made as the place of a focus that is about to move there.
    signal holdRow(int row)
}
