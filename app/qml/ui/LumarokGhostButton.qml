import QtQuick
import QtQuick.Templates as T
import Lumarok.Kit

// The outlined button for further actions: a nearly invisible fill (2 % white, 4 %
// while pressed or hovered) inside an always visible gold border, which brightens under
// the pointing hand. Disabled: no fill, a faint border, grey text, no hover and the
// arrow pointer.
T.Button {
    id: control
    // The label's colour; a custom contentItem takes it to follow the enabled state.
    readonly property color textColor: enabled ? LumarokPalette.textPrimary : LumarokPalette.textSecondary

    font.pixelSize: LumarokTextStyle.body
    font.weight: Font.Medium
    leftPadding: 14
    rightPadding: 14
    topPadding: 7
    bottomPadding: 7
    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset, implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset, implicitContentHeight + topPadding + bottomPadding)
    hoverEnabled: enabled

    contentItem: Text {
        text: control.text
        font: control.font
        color: control.textColor
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }

    LumarokPointingHand {}
    // Return presses the focused button, as Space does.
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()
    // Every press acts: the same press again within a double click's time does nothing.
    onClicked: LumarokPressRule.acted(control)

    LumarokFocusRing {}

    background: Rectangle {
        radius: 6
        color: Qt.rgba(1, 1, 1, !control.enabled ? 0 : control.down || control.hovered ? 0.04 : 0.02)
        border.width: 1
        border.color: !control.enabled ? LumarokPalette.goldHairline
                    : control.hovered ? LumarokPalette.withOpacity(LumarokPalette.gold, 0.65) : LumarokPalette.goldBorder
    }
}
