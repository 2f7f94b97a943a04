import QtQuick
import Qt5Compat.GraphicalEffects

// One of the bundled symbols (resources/images/<name>.svg), tinted in `color`.
Item {
    id: symbol
    property string name
    property color color

    implicitWidth: 16
    implicitHeight: 16

    Image {
        id: picture
        anchors.fill: parent
        source: "qrc:/resources/images/" + symbol.name + ".svg"
        sourceSize: Qt.size(Math.max(1, symbol.width * 2), Math.max(1, symbol.height * 2))
        fillMode: Image.PreserveAspectFit
        visible: false
    }
    ColorOverlay {
        anchors.fill: picture
        source: picture
        color: symbol.color
    }
}
