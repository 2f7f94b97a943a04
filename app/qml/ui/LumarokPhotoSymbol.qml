import QtQuick
import QtQuick.Shapes

// A small picture symbol (a frame with a hill and a sun) for an image that could not be
// shown; it scales with its box (about 13 x 10 at caption size).
Shape {
    id: symbol
    property color color: LumarokPalette.textSecondary

    implicitWidth: 13
    implicitHeight: 10
    // Antialiased edges: drawn at four times the size and filtered down.
    layer.enabled: true
    layer.textureSize: Qt.size(Math.ceil(width * 4), Math.ceil(height * 4))
    layer.smooth: true
    layer.mipmap: true

    ShapePath {
        strokeColor: symbol.color
        strokeWidth: 1.2
        fillColor: "transparent"
        joinStyle: ShapePath.RoundJoin
        startX: 0.6; startY: 0.6
        PathLine { x: symbol.width - 0.6; y: 0.6 }
        PathLine { x: symbol.width - 0.6; y: symbol.height - 0.6 }
        PathLine { x: 0.6; y: symbol.height - 0.6 }
        PathLine { x: 0.6; y: 0.6 }
    }
    ShapePath {
        strokeColor: "transparent"
        fillColor: symbol.color
        startX: symbol.width * 0.12; startY: symbol.height * 0.85
        PathLine { x: symbol.width * 0.42; y: symbol.height * 0.42 }
        PathLine { x: symbol.width * 0.62; y: symbol.height * 0.68 }
        PathLine { x: symbol.width * 0.74; y: symbol.height * 0.55 }
        PathLine { x: symbol.width * 0.88; y: symbol.height * 0.85 }
        PathLine { x: symbol.width * 0.12; y: symbol.height * 0.85 }
    }
    ShapePath {
        strokeColor: "transparent"
        fillColor: symbol.color
        PathAngleArc {
            centerX: symbol.width * 0.72; centerY: symbol.height * 0.3
            radiusX: symbol.height * 0.1; radiusY: symbol.height * 0.1
            startAngle: 0; sweepAngle: 360
        }
    }
}
