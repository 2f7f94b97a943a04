import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Lumarok.Kit
import Lumarok.BuildScreens

// One item slot of the editor's block: its number, the chosen item's icon and the item's
// name in a field's frame. The slot's search picker is made when the slot takes the focus
// (by Tab, Shift+Tab or a click) and kept from then on, so that a block of many slots
// makes one picker for each slot the user works in, not for every slot it shows.
// `itemId` is the slot's item (0 for none); `chosen` tells the owner the user's choice.
RowLayout {
    id: slotRow
    property int index: 0
    property int itemId: 0
    property var assets: null
    // The picker, once the slot has been worked in; null before.
    readonly property Item picker: pickerHolder.item
    // Whether the picker stands in the face's place.
    property bool editing: false

    signal chosen(int itemId)

    spacing: 8

    // Makes the picker (if it is not made yet) and gives its field the focus for the given
    // reason, as Tab does without one (its list opens).
    function takeFocus(reason) {
        pickerHolder.active = true
        pickerHolder.item.takeFocus(reason === undefined ? Qt.TabFocusReason : reason)
        slotRow.editing = true
    }

    // The face hands the focus on from inside the focus change that gave it the focus; the
    // rest of that change (the focus scopes around the face) then gives the face the focus
    // once more, without the key's reason, and takes it from the field, its selection
    // with it. The face, hidden by then, hands it on again for the reason it was entered
    // with, so a field entered by Tab or Shift+Tab has its name selected whether its
    // picker was made before or by this key.
    property int enteredWith: Qt.OtherFocusReason
    function faceTookFocus() {
        if (!slotRow.editing || face.focusReason !== Qt.OtherFocusReason)
            slotRow.enteredWith = face.focusReason
        slotRow.takeFocus(slotRow.enteredWith)
    }

    // The chosen item's name and icon, without a list.
    LeagueItemSearch {
        id: label
        catalog: slotRow.assets
        selection: slotRow.itemId
    }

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
            url: label.selectionIconUrl
            cornerRadius: 6
            contentRevision: slotRow.assets ? slotRow.assets.visualContentRevision : 0
        }
    }

    // The slot before its picker is made: the field's frame with the chosen item's name (or
    // the field's placeholder), a stop of the Tab chain that hands the focus on to the
    // picker it makes.
    T.Control {
        id: face
        objectName: "itemSlotFace"
        visible: !slotRow.editing
        Layout.fillWidth: true
        Layout.alignment: Qt.AlignTop
        implicitWidth: 160
        implicitHeight: Math.max(28, faceText.implicitHeight + 12)
        focusPolicy: Qt.TabFocus
        Accessible.role: Accessible.EditableText
        Accessible.name: label.selectionText !== "" ? label.selectionText : L.t("builds.editor.items.search")
        onActiveFocusChanged: if (activeFocus) slotRow.faceTookFocus()

        Text {
            id: faceText
            x: 9
            width: face.width - 18
            height: face.height
            text: label.selectionText !== "" ? label.selectionText : L.t("builds.editor.items.search")
            textFormat: Text.PlainText
            elide: Text.ElideRight
            maximumLineCount: 1
            verticalAlignment: Text.AlignVCenter
            font.pixelSize: LumarokTextStyle.body
            color: label.selectionText !== "" ? LumarokPalette.textPrimary : LumarokPalette.textMuted
        }

        // A click makes the picker and gives its field the focus, as a click in the field
        // does; the click is the face's whole, so it is never taken for one on empty space.
        MouseArea {
            anchors.fill: parent
            cursorShape: Qt.IBeamCursor
            onClicked: { LumarokPressRule.acted(slotRow); slotRow.takeFocus(Qt.MouseFocusReason) }
        }

        background: Rectangle {
            radius: 6
            color: LumarokPalette.withOpacity(LumarokPalette.panelDark, 0.85)
            border.width: 1
            border.color: LumarokPalette.goldBorder
        }
    }

    Loader {
        id: pickerHolder
        visible: slotRow.editing
        active: false
        Layout.fillWidth: true
        Layout.preferredHeight: item ? item.implicitHeight : 0
        sourceComponent: LeagueItemSearchPicker {
            assets: slotRow.assets
            selection: slotRow.itemId
            onSelected: function(itemId) { slotRow.chosen(itemId) }
        }
    }
}
