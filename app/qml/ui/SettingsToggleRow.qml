import QtQuick
import QtQuick.Layouts
import Qt5Compat.GraphicalEffects

// A settings line with a switch: an optional symbol (`icon`, a bundled SVG, tinted in the
// icon accent in a 28 px column), the title of `titleKey` and, when `subtitleKey` is set,
// the subtitle under it, and the switch at the end. The flag belongs to the owner: it
// binds `isOn` and stores the new value in `onToggled`; the switch always shows `isOn`.
RowLayout {
    id: row
    property url icon
    property string titleKey
    property string subtitleKey
    property bool isOn: false

    signal toggled(bool isOn)

    Layout.fillWidth: true
    spacing: 12

    Item {
        objectName: "toggleRowIcon"
        visible: row.icon.toString() !== ""
        Layout.preferredWidth: 28
        Layout.preferredHeight: 16
        Layout.alignment: Qt.AlignVCenter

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
            anchors.fill: symbol
            source: symbol
            color: LumarokPalette.iconAccent
        }
    }

    ColumnLayout {
        objectName: "toggleRowTexts"
        Layout.fillWidth: true
        Layout.alignment: Qt.AlignVCenter
        spacing: 4

        Text {
            Layout.fillWidth: true
            text: L.t(row.titleKey)
            textFormat: Text.PlainText
            font.pixelSize: LumarokTextStyle.subheadline
            font.weight: Font.DemiBold
            color: LumarokPalette.textPrimary
            wrapMode: Text.Wrap
        }

        Text {
            Layout.fillWidth: true
            visible: row.subtitleKey !== ""
            text: visible ? L.t(row.subtitleKey) : ""
            textFormat: Text.PlainText
            font.pixelSize: LumarokTextStyle.caption
            color: LumarokPalette.textSecondary
            wrapMode: Text.Wrap
        }
    }

    Item {
        Layout.minimumWidth: 8
        Layout.preferredWidth: 8
    }

    LumarokSwitch {
        id: toggle
        objectName: "toggleRowSwitch"
        Layout.alignment: Qt.AlignVCenter
        checked: row.isOn
        onToggled: {
            row.toggled(checked)
            // Back to the owner's value, whether it took the new one or not.
            checked = Qt.binding(function() { return row.isOn })
        }
    }
}
