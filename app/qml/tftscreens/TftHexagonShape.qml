import QtQuick
import QtQuick.Shapes
import Lumarok.TftScreens

// The hexagon standing on a vertex that every TFT portrait and board cell is cut to,
// filled and stroked in the given colours (transparent: not drawn). The outline's points
// come from TftScreenGeometry. Drawn at three times its size and filtered down, so the
// edges are smooth without multisampling.
Shape {
    id: shape
    property color fillColor: "transparent"
    property color strokeColor: "transparent"
    property real strokeWidth: 1

    layer.enabled: true
    layer.textureSize: Qt.size(Math.max(1, Math.ceil(width * 3)), Math.max(1, Math.ceil(height * 3)))
    layer.smooth: true
    layer.mipmap: true

    ShapePath {
        fillColor: shape.fillColor
        fillRule: ShapePath.WindingFill
        strokeColor: shape.strokeColor
        strokeWidth: shape.strokeColor.a > 0 ? shape.strokeWidth : -1
        PathPolyline {
            path: {
                const points = TftScreenGeometry.hexagonPoints(shape.width, shape.height)
                return points.concat([points[0]])
            }
        }
    }
}
