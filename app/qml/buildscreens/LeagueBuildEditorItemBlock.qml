import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Lumarok.Kit
import "../widgets" as Symbols

// One item block of the editor: its title field with the remove button (while the
// editor holds two or more blocks), the kind, one row per slot (number, icon of a chosen
// item, item picker; made as they come near the view) and the add- and remove-slot
// buttons within the kind's limits.
// Every change goes to the editor by the block's id (`blockKey`). A slot added by keys
// takes the focus into its field (also where "Add slot" hides, the block full); "Remove
// slot" that hides under the focus of its own key action (down to one slot) hands the
// focus to "Add slot".
ColumnLayout {
    id: block
    property var editor: null
    property var assets: null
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
    // `height` its extent).
    property real contentTop: -1
    property rect nearArea
    // What a slot row not made yet holds.
    property real slotRowHeight: 30

    // A slot row was made, this high.
    signal slotRowMade(real height)

    // Gives the title field the focus, marked, as Tab does.
    function takeTitleFocus() {
        titleField.forceActiveFocus(Qt.TabFocusReason)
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
            onClicked: block.editor.removeBlock(block.blockKey)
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

    Text {
        objectName: "itemBlockKind"
        text: block.editor ? block.editor.blockKindTitle(block.kind, L.locale) : ""
        textFormat: Text.PlainText
        font.pixelSize: LumarokTextStyle.caption - 1
        color: LumarokPalette.textSecondary
    }

    // A slot added by keys takes the focus into its new field; where no row came (the
    // stored items reach beyond the count) and the button hid, the block's last slot, the
    // one the count now takes in, does. Never "Remove slot": a second key there would
    // drop the slot just added with its item.
    function addSlot(button) {
        const byKeys = LumarokKeyPress.byKeys(button)
        const rowsBefore = block.slotRowCount
        block.editor.increaseSlots(block.blockKey)
        if (byKeys && (block.slotRowCount > rowsBefore || !button.visible))
            slotRows.itemAt(block.slotRowCount - 1).takeFocus(Qt.TabFocusReason)
    }

    function removeSlot(button) {
        const byKeys = LumarokKeyPress.byKeys(button)
        block.editor.decreaseSlots(block.blockKey)
        if (byKeys)
            LumarokKeyPress.handOver(button, addSlotButton)
    }

    // A slot row is made once it comes near the editor's visible area (`nearArea`, in the
    // scrolling content, where the block's top is `contentTop`; -1 before the editor's
    // layout has placed the block) and kept from then on; a row not made yet holds
    // `slotRowHeight`. Tab brings each field it reaches into view, which
    // makes the rows after it before the focus gets there.
    Repeater {
        id: slotRows
        model: block.slotRowCount

        delegate: Loader {
            id: slotHolder
            required property int index
            readonly property int itemId: index < block.slotItems.length ? block.slotItems[index] : 0
            property bool made: false
            // Where the row stands and what is near the view. A row stands below the title,
            // so a row at 0 is one not placed yet.
            readonly property bool near: block.contentTop >= 0 && y > 0
                                         && block.contentTop + y < block.nearArea.y + block.nearArea.height
                                         && block.contentTop + y + block.slotRowHeight > block.nearArea.y
            onNearChanged: if (near) made = true
            Component.onCompleted: if (near) made = true

            objectName: "itemSlot:" + index
            Layout.fillWidth: true
            Layout.preferredHeight: item ? item.implicitHeight : block.slotRowHeight
            active: made
            // Told after the change that made it: what a row not made holds is read by `near`.
            onLoaded: Qt.callLater(block.slotRowMade, item.implicitHeight)
            sourceComponent: LeagueBuildEditorSlotRow {
                index: slotHolder.index
                itemId: slotHolder.itemId
                assets: block.assets
                onChosen: function(itemId) { block.editor.setSlotItem(block.blockKey, slotHolder.index, itemId) }
            }

            // Makes the row if it is not made yet and gives its picker the focus.
            function takeFocus(reason) {
                made = true
                item.takeFocus(reason)
            }
        }
    }

    RowLayout {
        spacing: 8
        visible: block.canAddSlot || block.canRemoveSlot

        LumarokGhostButton {
            id: addSlotButton
            objectName: "itemBlockAddSlot"
            visible: block.canAddSlot
            text: L.t("builds.editor.items.action.add_slot")
            onClicked: block.addSlot(addSlotButton)
        }
        LumarokGhostButton {
            id: removeSlotButton
            objectName: "itemBlockRemoveSlot"
            visible: block.canRemoveSlot
            text: L.t("builds.editor.items.action.remove_slot")
            onClicked: block.removeSlot(removeSlotButton)
        }
    }
}
