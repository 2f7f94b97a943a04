import QtQuick
import Qt5Compat.GraphicalEffects

// A bundled symbol (resources/images/<name>.svg) drawn in one colour, or in its own
// colours when `tinted` is false.
Item {
    id: root
    property string name
    property color color: "white"
    property bool tinted: true
    property real size: 14

    implicitWidth: size
    implicitHeight: size

    Image {
        id: image
        anchors.fill: parent
        source: root.name === "" ? "" : "qrc:/resources/images/" + root.name + ".svg"
        sourceSize: Qt.size(root.size * 2, root.size * 2)
        fillMode: Image.PreserveAspectFit
        visible: !root.tinted
    }
    ColorOverlay {
        anchors.fill: image
        source: image
        color: root.color
        visible: root.tinted
    }
}
