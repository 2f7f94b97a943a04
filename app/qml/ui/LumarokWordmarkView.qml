import QtQuick

// The product's wordmark, with its own colours, fitted into the width it gets and never
// taller than `maxHeight`.
Item {
    id: root
    property real maxHeight: 40

    readonly property real aspectRatio: image.implicitHeight > 0 ? image.implicitWidth / image.implicitHeight : 4.5
    implicitWidth: maxHeight * aspectRatio
    implicitHeight: Math.min(maxHeight, width / aspectRatio)

    Accessible.role: Accessible.Graphic
    Accessible.name: "Lumarok"

    Image {
        id: image
        anchors.fill: parent
        source: "qrc:/resources/images/LumarokWordmark.svg"
        sourceSize.height: Math.ceil(root.maxHeight * 2)
        fillMode: Image.PreserveAspectFit
        smooth: true
        mipmap: true
    }
}
