import QtQuick
import QtQuick.Shapes
import Lumarok.Kit

// The thin ornament under page titles: two gold lines with curled ends and dots around
// a blue-centred diamond. It fills the width it gets at the proportions 520 : 28; a
// muted ornament is the same drawing at 80 % opacity.
Item {
    id: root
    enum Style { Hero, Muted }
    property int style: CrystalOrnamentView.Hero

    implicitWidth: 520
    implicitHeight: width * 28 / 520
    opacity: style === CrystalOrnamentView.Muted ? 0.8 : 1.0

    CrystalOrnamentLayout {
        id: geometry
        canvasWidth: shape.width
        canvasHeight: shape.height
    }

    Shape {
        id: shape
        anchors.fill: parent
        // Antialiased edges: drawn at three times the size and filtered down.
        layer.enabled: true
        layer.textureSize: Qt.size(Math.ceil(width * 3), Math.ceil(height * 3))
        layer.smooth: true
        layer.mipmap: true

        function px(x) { return geometry.offsetX + geometry.scale * x }
        function py(y) { return geometry.offsetY + geometry.scale * y }
        readonly property color line: LumarokPalette.withOpacity(LumarokPalette.gold, 0.55)

        // Side lines.
        ShapePath {
            strokeColor: shape.line
            strokeWidth: 1
            fillColor: "transparent"
            capStyle: ShapePath.RoundCap
            joinStyle: ShapePath.MiterJoin
            miterLimit: 10
            startX: shape.px(92); startY: shape.py(14)
            PathLine { x: shape.px(232); y: shape.py(14) }
            PathMove { x: shape.px(288); y: shape.py(14) }
            PathLine { x: shape.px(428); y: shape.py(14) }
        }
        // Curls.
        ShapePath {
            strokeColor: shape.line
            strokeWidth: 1
            fillColor: "transparent"
            capStyle: ShapePath.RoundCap
            joinStyle: ShapePath.MiterJoin
            miterLimit: 10
            startX: shape.px(232); startY: shape.py(14)
            PathQuad { x: shape.px(210); y: shape.py(7); controlX: shape.px(222); controlY: shape.py(14) }
            PathMove { x: shape.px(232); y: shape.py(14) }
            PathQuad { x: shape.px(210); y: shape.py(21); controlX: shape.px(222); controlY: shape.py(14) }
            PathMove { x: shape.px(288); y: shape.py(14) }
            PathQuad { x: shape.px(310); y: shape.py(7); controlX: shape.px(298); controlY: shape.py(14) }
            PathMove { x: shape.px(288); y: shape.py(14) }
            PathQuad { x: shape.px(310); y: shape.py(21); controlX: shape.px(298); controlY: shape.py(14) }
        }
        // End dots, growing with the scale.
        ShapePath {
            strokeColor: "transparent"
            fillColor: shape.line
            fillRule: ShapePath.WindingFill
            PathAngleArc {
                centerX: shape.px(92); centerY: shape.py(14)
                radiusX: geometry.dotRadius; radiusY: geometry.dotRadius
                startAngle: 0; sweepAngle: 360
            }
            PathAngleArc {
                centerX: shape.px(428); centerY: shape.py(14)
                radiusX: geometry.dotRadius; radiusY: geometry.dotRadius
                startAngle: 0; sweepAngle: 360
            }
        }
        // Outer diamond.
        ShapePath {
            strokeColor: LumarokPalette.goldLight
            strokeWidth: 1.2
            fillColor: "transparent"
            capStyle: ShapePath.FlatCap
            joinStyle: ShapePath.MiterJoin
            miterLimit: 10
            startX: shape.px(260); startY: shape.py(3)
            PathLine { x: shape.px(271); y: shape.py(14) }
            PathLine { x: shape.px(260); y: shape.py(25) }
            PathLine { x: shape.px(249); y: shape.py(14) }
            PathLine { x: shape.px(260); y: shape.py(3) }
        }
        // Inner diamond, on top.
        ShapePath {
            strokeColor: "transparent"
            fillColor: LumarokPalette.blue
            startX: shape.px(260); startY: shape.py(8)
            PathLine { x: shape.px(266); y: shape.py(14) }
            PathLine { x: shape.px(260); y: shape.py(20) }
            PathLine { x: shape.px(254); y: shape.py(14) }
            PathLine { x: shape.px(260); y: shape.py(8) }
        }
    }
}
