import QtQuick
import QtQuick.Templates as T
import Lumarok.Kit

// The small bordered button of a build's row and a champion card: caption text in a thin
// gold frame; `destructive` writes its text in red. Disabled, it fades.
T.Button {
    id: control
    property bool destructive: false

    font.pixelSize: LumarokTextStyle.caption
    font.weight: Font.Medium
    leftPadding: 9
    rightPadding: 9
    topPadding: 4
    bottomPadding: 4
    opacity: enabled ? 1 : 0.45
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: implicitContentHeight + topPadding + bottomPadding

    contentItem: Text {
        text: control.text
        font: control.font
        color: control.destructive ? LumarokPalette.red : LumarokPalette.textPrimary
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }

    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()
    // Every press acts: the same press again within a double click's time does nothing
    // (a double click on "Löschen" deletes one build, not the next one moved up under it).
    onClicked: LumarokPressRule.acted(control)

    LumarokFocusRing {
        controlRadius: 5
    }

    background: Rectangle {
        radius: 5
        color: Qt.rgba(1, 1, 1, control.down ? 0.08 : 0.04)
        border.width: 1
        border.color: control.destructive ? LumarokPalette.withOpacity(LumarokPalette.red, 0.5) : LumarokPalette.goldBorder
    }
}
