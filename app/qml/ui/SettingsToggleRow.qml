import QtQuick
import QtQuick.Layouts
import Qt5Compat.GraphicalEffects

// A settings line with a switch: an optional symbol (`icon`, a bundled SVG, tinted in the
// icon accent in a 28 px column), the title of `titleKey` and, when `subtitleKey` is set,
// the subtitle under it, and the switch at the end, all three vertically centred, 12 px
// apart, with at least 8 px more before the switch. The flag belongs to the owner: it
// binds `isOn` and stores the new value in `onToggled`; the switch always shows `isOn`.
//
// Placed by anchors on the row itself, not by a row layout: the wrapped texts' height
// follows their width, and a row layout nested in the page's layouts is not always laid
// out again when that height changes (a new language, a page built at another width),
// which left the symbol and the switch standing lower than the texts.
Item {
    id: row
    property url icon
    property string titleKey
    property string subtitleKey
    property bool isOn: false

    signal toggled(bool isOn)

    readonly property bool hasIcon: icon.toString() !== ""
    // From the texts to the switch: the spacing, the 8 px spacer, the spacing.
    readonly property real textsToSwitch: 12 + 8 + 12

    Layout.fillWidth: true
    implicitWidth: texts.x + Math.max(title.implicitWidth, subtitle.visible ? subtitle.implicitWidth : 0)
                   + textsToSwitch + toggle.implicitWidth
    implicitHeight: Math.max(texts.height, toggle.implicitHeight, hasIcon ? 16 : 0)

    Item {
        objectName: "toggleRowIcon"
        visible: row.hasIcon
        width: 28
        height: 16
        anchors.verticalCenter: parent.verticalCenter

        Image {
            id: symbol
            anchors.centerIn: parent
            width: 16
            height: 16
            source: row.icon
            sourceSize: Qt.size(32, 32)
            fillMode: Image.PreserveAspectFit
            visible: false
        }
        ColorOverlay {
            objectName: "toggleRowSymbol"
            anchors.fill: symbol
            source: symbol
            color: LumarokPalette.iconAccent
        }
    }

    Column {
        id: texts
        objectName: "toggleRowTexts"
        x: row.hasIcon ? 28 + 12 : 0
        width: Math.max(0, row.width - x - row.textsToSwitch - toggle.width)
        anchors.verticalCenter: parent.verticalCenter
        spacing: 4

        Text {
            id: title
            width: parent.width
            text: L.t(row.titleKey)
            textFormat: Text.PlainText
            font.pixelSize: LumarokTextStyle.subheadline
            font.weight: Font.DemiBold
            color: LumarokPalette.textPrimary
            wrapMode: Text.Wrap
        }

        Text {
            id: subtitle
            width: parent.width
            visible: row.subtitleKey !== ""
            text: visible ? L.t(row.subtitleKey) : ""
            textFormat: Text.PlainText
            font.pixelSize: LumarokTextStyle.caption
            color: LumarokPalette.textSecondary
            wrapMode: Text.Wrap
        }
    }

    LumarokSwitch {
        id: toggle
        objectName: "toggleRowSwitch"
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        checked: row.isOn
        onToggled: {
            row.toggled(checked)
            // Back to the owner's value, whether it took the new one or not.
            checked = Qt.binding(function() { return row.isOn })
        }
    }
}
