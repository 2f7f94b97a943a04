import QtQuick
import QtQuick.Templates as T

// The filled gold button for the main action of a view. At rest it sits one pixel
// higher; pressed, it settles and shrinks to 98 %, eased over 0.16 s.
T.Button {
    id: control

    font.pixelSize: LumarokTextStyle.body
    font.weight: Font.DemiBold
    leftPadding: 16
    rightPadding: 16
    topPadding: 8
    bottomPadding: 8
    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset, implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset, implicitContentHeight + topPadding + bottomPadding)

    scale: down ? 0.98 : 1.0
    Behavior on scale { NumberAnimation { duration: 160; easing.type: Easing.OutQuad } }
    transform: Translate {
        y: control.down ? 0 : -1
        Behavior on y { NumberAnimation { duration: 160; easing.type: Easing.OutQuad } }
    }

    contentItem: Text {
        text: control.text
        font: control.font
        color: LumarokPalette.ink
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }

    background: Rectangle {
        radius: 6
        gradient: Gradient {
            GradientStop { position: 0; color: LumarokPalette.goldLight }
            GradientStop { position: 1; color: LumarokPalette.gold }
        }
        border.width: 1
        border.color: Qt.rgba(231 / 255, 209 / 255, 153 / 255, 0.85)
    }
}
