import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Lumarok.Kit
import "../widgets" as Symbols

// One item block of the editor: its title field with the remove button (while the
// editor holds two or more blocks), the kind, one row per slot (number, icon of a chosen
// item, item picker) and the add- and remove-slot buttons within the kind's limits.
// Every change goes to the editor by the block's id (`blockKey`).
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

    objectName: "itemBlock:" + blockKey
    Layout.fillWidth: true
    spacing: 8

    RowLayout {
        Layout.fillWidth: true
        spacing: 8

        BuildEditorTextField {
            objectName: "itemBlockTitle"
            Layout.fillWidth: true
            text: block.title
            maximumLength: block.editor ? block.editor.blockTitleFieldLength : 32767
            placeholderText: L.t("builds.editor.items.block_name")
            onTextEdited: {
                block.editor.setBlockTitle(block.blockKey, text)
                // A title past its bound is cut by the model: the field shows what it keeps.
                if (text !== block.title)
                    text = Qt.binding(function() { return block.title })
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
        text: block.editor ? block.editor.blockKindTitle(block.kind, L.locale) : ""
        textFormat: Text.PlainText
        font.pixelSize: LumarokTextStyle.caption - 1
        color: LumarokPalette.textSecondary
    }

    Repeater {
        model: block.slotRowCount

        RowLayout {
            id: slotRow
            required property int index
            readonly property int itemId: index < block.slotItems.length ? block.slotItems[index] : 0

            objectName: "itemSlot:" + index
            Layout.fillWidth: true
            spacing: 8

            Text {
                Layout.preferredWidth: 16
                Layout.alignment: Qt.AlignTop
                Layout.topMargin: 7
                text: (slotRow.index + 1) + "."
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignRight
                font.pixelSize: LumarokTextStyle.caption
                color: LumarokPalette.textSecondary
            }

            // The icon's square is kept in every slot, so the pickers of filled and
            // empty slots start at the same place.
            Item {
                objectName: "itemSlotIconSquare"
                Layout.preferredWidth: 28
                Layout.preferredHeight: 28
                Layout.alignment: Qt.AlignTop

                DashboardRemoteImage {
                    objectName: "itemSlotIcon"
                    visible: slotRow.itemId > 0
                    anchors.fill: parent
                    url: slotPicker.selectionIconUrl
                    cornerRadius: 6
                    contentRevision: block.assets ? block.assets.visualContentRevision : 0
                }
            }

            LeagueItemSearchPicker {
                id: slotPicker
                Layout.fillWidth: true
                assets: block.assets
                selection: slotRow.itemId
                onSelected: function(itemId) { block.editor.setSlotItem(block.blockKey, slotRow.index, itemId) }
            }
        }
    }

    RowLayout {
        spacing: 8
        visible: block.canAddSlot || block.canRemoveSlot

        LumarokGhostButton {
            objectName: "itemBlockAddSlot"
            visible: block.canAddSlot
            text: L.t("builds.editor.items.action.add_slot")
            onClicked: block.editor.increaseSlots(block.blockKey)
        }
        LumarokGhostButton {
            objectName: "itemBlockRemoveSlot"
            visible: block.canRemoveSlot
            text: L.t("builds.editor.items.action.remove_slot")
            onClicked: block.editor.decreaseSlots(block.blockKey)
        }
    }
}
