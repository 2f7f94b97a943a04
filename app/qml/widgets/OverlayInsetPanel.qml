import QtQuick
import Lumarok.Kit

// A sub-section inside a widget: its content 12 px in (`padding`) on a rounded panel-navy
// plate with a gold hairline. As wide as it is laid out; as high as its one content item.
Item {
    id: root
    default property alias content: body.data
    property real padding: 12

    implicitHeight: (body.children.length > 0 ? body.children[0].implicitHeight : 0) + 2 * padding

    Rectangle {
        anchors.fill: parent
        radius: 6
        color: LumarokPalette.withOpacity(LumarokPalette.panelRaised, 0.5)
        border.width: 1
        border.color: LumarokPalette.goldHairline
    }

    Item {
        id: body
        anchors.fill: parent
        anchors.margins: root.padding
    }
}
