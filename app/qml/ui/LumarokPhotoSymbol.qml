import QtQuick
import Lumarok.Kit

// A small picture symbol (a frame with a hill and a sun) for an image that could not be
// shown; it scales with its box (about 13 x 10 at caption size). Painted antialiased at
// the box's size in device pixels by the kit's shape provider; symbols of one size and
// colour share one image.
Item {
    id: symbol
    property color color: LumarokPalette.textSecondary

    implicitWidth: 13
    implicitHeight: 10

    Image {
        anchors.fill: parent
        source: LumarokShapes.photoSymbolUrl(width, height, Screen.devicePixelRatio, symbol.color)
        smooth: true
    }
}
