import QtQuick
import QtQuick.Shapes

// A bold chevron glyph pointing left or right, drawn as a stroked path in its box.
Shape {
    id: glyph
    property bool pointsLeft: true
    property color color: LumarokPalette.gold
    property real lineWidth: 2
    readonly property real inset: lineWidth / 2 + 0.25

    // Antialiased edges: drawn at four times the size and filtered down.
    layer.enabled: true
    layer.textureSize: Qt.size(Math.ceil(width * 4), Math.ceil(height * 4))
    layer.smooth: true
    layer.mipmap: true

    ShapePath {
        strokeColor: glyph.color
        strokeWidth: glyph.lineWidth
        fillColor: "transparent"
        capStyle: ShapePath.RoundCap
        joinStyle: ShapePath.RoundJoin
        startX: glyph.pointsLeft ? glyph.width - glyph.inset : glyph.inset
        startY: glyph.inset
        PathLine {
            x: glyph.pointsLeft ? glyph.inset : glyph.width - glyph.inset
            y: glyph.height / 2
        }
        PathLine {
            x: glyph.pointsLeft ? glyph.width - glyph.inset : glyph.inset
            y: glyph.height - glyph.inset
        }
    }
}
