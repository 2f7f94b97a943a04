import QtQuick
import QtQuick.Templates as T
import Lumarok.Kit

// The account button of the shell's account bar: the label (the caller's contentItem,
// with its own font and colours; by default the text) with 10 x 5 px of padding on the
// raised panel. It shrinks to 97 % while pressed; its border brightens under the
// pointing hand. Disabled, the panel and the label fade, with no hover and the arrow
// pointer.
T.Button {
    id: control

    leftPadding: 10
    rightPadding: 10
    topPadding: 5
    bottomPadding: 5
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: implicitContentHeight + topPadding + bottomPadding
    scale: down ? 0.97 : 1.0
    hoverEnabled: enabled

    contentItem: Text {
        text: control.text
        font.pixelSize: LumarokTextStyle.body
        color: control.enabled ? LumarokPalette.textPrimary : LumarokPalette.textSecondary
        textFormat: Text.PlainText
        verticalAlignment: Text.AlignVCenter
    }

    LumarokPointingHand {}
    // Return presses the focused button, as Space does.
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()
    // Every press acts: the same press again within a double click's time does nothing.
    onClicked: LumarokPressRule.acted(control)

    LumarokFocusRing {}

    background: LumarokRaisedButtonBackground {
        pressed: control.down
        hovered: control.hovered
    }
}
