import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Lumarok.Kit
import "../widgets" as Symbols

// One row of the item search picker's list: the icon (an empty 22 px square without
// one, so titles line up), the title, and a checkmark when it is the chosen row. The
// whole row is the click target; it never takes focus from the field. The row the keys
// have marked (`marked`) wears the kit's focus ring, inside its edge.
T.Button {
    id: row
    property int itemId: 0
    property string title
    property url iconUrl
    property int selection: 0
    property int contentRevision: 0
    property bool marked: false
    readonly property bool chosen: itemId === selection

    objectName: "itemSearchRow:" + itemId
    // A click chooses the row and closes the list: it tells the one-press rule, so the
    // second click of a double click lands on nothing the closed list uncovers.
    onClicked: LumarokPressRule.acted(row)
    focusPolicy: Qt.NoFocus
    leftPadding: 6
    rightPadding: 6
    topPadding: 4
    bottomPadding: 4
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: implicitContentHeight + topPadding + bottomPadding

    background: Rectangle {
        radius: 6
        color: row.hovered || row.marked ? LumarokPalette.withOpacity(LumarokPalette.gold, 0.10) : "transparent"

        LumarokFocusRing {
            objectName: "itemSearchRowMark"
            control: parent
            controlRadius: 6
            outset: -2
            shown: row.marked
        }
    }

    contentItem: RowLayout {
        spacing: 8

        Item {
            Layout.preferredWidth: 22
            Layout.preferredHeight: 22

            DashboardRemoteImage {
                anchors.fill: parent
                visible: row.itemId > 0 && row.iconUrl.toString() !== ""
                url: row.iconUrl
                cornerRadius: 4
                contentRevision: row.contentRevision
            }
        }
        Text {
            Layout.fillWidth: true
            text: row.title
            textFormat: Text.PlainText
            elide: Text.ElideRight
            maximumLineCount: 1
            font.pixelSize: LumarokTextStyle.subheadline
            color: row.itemId >= 1 && row.chosen ? LumarokPalette.gold : LumarokPalette.textPrimary
        }
        Symbols.OverlaySymbol {
            objectName: "itemSearchCheckmark"
            visible: row.chosen
            size: 11
            name: "checkmark"
            color: LumarokPalette.gold
        }
    }
}
