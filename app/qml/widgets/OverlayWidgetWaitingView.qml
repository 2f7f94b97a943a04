import QtQuick
import Lumarok.Kit

// What a widget shows while it has no data: the text of `messageKey`, centred in the
// space it is given. Static: no spinner, no animation.
Item {
    id: root
    property string messageKey

    implicitHeight: message.implicitHeight

    Text {
        id: message
        anchors.centerIn: parent
        width: Math.min(implicitWidth, root.width)
        text: L.t(root.messageKey)
        textFormat: Text.PlainText
        font.pixelSize: LumarokTextStyle.caption
        color: LumarokPalette.textSecondary
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.WordWrap
    }
}
