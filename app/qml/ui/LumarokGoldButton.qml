import QtQuick
import QtQuick.Templates as T
import Lumarok.Kit

// The filled gold button for the main action of a view. At rest it sits one pixel
// higher; pressed, it settles and shrinks to 98 %, eased over 0.16 s. Hovered, it lights
// up a little under the pointing hand. Disabled, its fill fades to a dim gold with
// grey text, it neither lights up nor moves, and the pointer stays the arrow.
T.Button {
    id: control
    // The label's colour; a custom contentItem takes it to follow the enabled state.
    readonly property color textColor: enabled ? LumarokPalette.ink : LumarokPalette.withOpacity(LumarokPalette.textPrimary, 0.6)

    font.pixelSize: LumarokTextStyle.body
    font.weight: Font.DemiBold
    leftPadding: 16
    rightPadding: 16
    topPadding: 8
    bottomPadding: 8
    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset, implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset, implicitContentHeight + topPadding + bottomPadding)

    hoverEnabled: enabled
    scale: down ? 0.98 : 1.0
    Behavior on scale { NumberAnimation { duration: 160; easing.type: Easing.OutQuad } }
    transform: Translate {
        y: control.down || !control.enabled ? 0 : -1
        Behavior on y { NumberAnimation { duration: 160; easing.type: Easing.OutQuad } }
    }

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
        gradient: Gradient {
            GradientStop { position: 0; color: control.enabled ? LumarokPalette.goldLight : LumarokPalette.withOpacity(LumarokPalette.goldLight, 0.3) }
            GradientStop { position: 1; color: control.enabled ? LumarokPalette.gold : LumarokPalette.withOpacity(LumarokPalette.gold, 0.22) }
        }
        border.width: 1
        border.color: control.enabled ? Qt.rgba(231 / 255, 209 / 255, 153 / 255, 0.85) : LumarokPalette.withOpacity(LumarokPalette.gold, 0.3)

        // The hover light.
        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            color: Qt.rgba(1, 1, 1, 0.12)
            visible: control.hovered && !control.down
        }
    }
}
