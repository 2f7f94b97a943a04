import QtQuick
import QtQuick.Templates as T

// The outlined button for further actions: a nearly invisible fill (2 % white, 4 %
// while pressed) inside an always visible gold border.
T.Button {
    id: control

    font.pixelSize: LumarokTextStyle.body
    font.weight: Font.Medium
    leftPadding: 14
    rightPadding: 14
    topPadding: 7
    bottomPadding: 7
    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset, implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset, implicitContentHeight + topPadding + bottomPadding)

    contentItem: Text {
        text: control.text
        font: control.font
        color: LumarokPalette.textPrimary
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }

    background: Rectangle {
        radius: 6
        color: Qt.rgba(1, 1, 1, control.down ? 0.04 : 0.02)
        border.width: 1
        border.color: LumarokPalette.goldBorder
    }
}
