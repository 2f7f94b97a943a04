import QtQuick
import Lumarok.Kit
import Lumarok.TftScreens

// The hexagon standing on a vertex that every TFT portrait and board cell is cut to,
// filled with `fillColor` (or a vertical gradient of `fillColors`, evenly spaced top to
// bottom) and stroked in `strokeColor` (transparent: not drawn). Painted antialiased at
// its size in device pixels by the kit's shape provider (the outline of
// TftScreenGeometry.hexagonPoints); hexagons of one size and colour share one image.
Image {
    id: shape
    property color fillColor: "transparent"
    property var fillColors: []
    property color strokeColor: "transparent"
    property real strokeWidth: 1

    source: LumarokShapes.hexagonUrl(width, height, Screen.devicePixelRatio,
                                     shape.fillColors.length > 0 ? shape.fillColors : [shape.fillColor],
                                     shape.strokeColor, shape.strokeWidth)
    smooth: true
}
