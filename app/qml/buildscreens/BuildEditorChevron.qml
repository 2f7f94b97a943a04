import QtQuick
import QtQuick.Shapes
import Lumarok.Kit

// The small gold chevron of the build editor's drop-downs, pointing down.
Shape {
    implicitWidth: 9
    implicitHeight: 5
    ShapePath {
        strokeColor: LumarokPalette.gold
        strokeWidth: 1.5
        fillColor: "transparent"
        capStyle: ShapePath.RoundCap
        joinStyle: ShapePath.RoundJoin
        startX: 0.75; startY: 0.75
        PathLine { x: 4.5; y: 4.25 }
        PathLine { x: 8.25; y: 0.75 }
    }
}
