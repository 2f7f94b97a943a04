import QtQuick
import Lumarok.Kit

// The glass card of every overlay widget: it fills the frame its container gives it, and
// its content sits 16 px in from every edge, top left. The glass opacity only changes the
// fill's lower stop; it is 0.88 where nothing sets it.
Item {
    id: root
    default property alias content: body.data
    property real glassOpacity: 0.88

    CrystalGlassBackground {
        anchors.fill: parent
        cornerRadius: 6
        fillOpacity: root.glassOpacity
        shadowEnabled: true
    }

    Item {
        id: body
        anchors.fill: parent
        anchors.margins: 16
        clip: true
    }
}
