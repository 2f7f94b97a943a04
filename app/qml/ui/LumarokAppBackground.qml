import QtQuick
import QtQuick.Shapes

// The dark full-window backdrop: a vertical gradient with a blue glow from the top
// middle and a gold glow just below it.
Item {
    id: root

    Rectangle {
        anchors.fill: parent
        gradient: Gradient {
            GradientStop { position: 0.0; color: LumarokPalette.backgroundTop }
            GradientStop { position: 0.5; color: LumarokPalette.background }
            GradientStop { position: 1.0; color: LumarokPalette.backgroundBottom }
        }
    }

    Shape {
        anchors.fill: parent
        // The blue glow: centred at the top middle, radius 480.
        ShapePath {
            strokeColor: "transparent"
            fillGradient: RadialGradient {
                centerX: root.width * 0.5; centerY: 0; centerRadius: 480
                focalX: root.width * 0.5; focalY: 0; focalRadius: 0
                GradientStop { position: 0; color: LumarokPalette.withOpacity(LumarokPalette.blue, 0.07) }
                GradientStop { position: 1; color: LumarokPalette.withOpacity(LumarokPalette.blue, 0) }
            }
            startX: 0; startY: 0
            PathLine { x: root.width; y: 0 }
            PathLine { x: root.width; y: root.height }
            PathLine { x: 0; y: root.height }
            PathLine { x: 0; y: 0 }
        }
        // The gold glow: centred at (0.5, 0.12) of the window, radius 320.
        ShapePath {
            strokeColor: "transparent"
            fillGradient: RadialGradient {
                centerX: root.width * 0.5; centerY: root.height * 0.12; centerRadius: 320
                focalX: root.width * 0.5; focalY: root.height * 0.12; focalRadius: 0
                GradientStop { position: 0; color: LumarokPalette.goldGlow }
                GradientStop { position: 1; color: LumarokPalette.withOpacity(LumarokPalette.gold, 0) }
            }
            startX: 0; startY: 0
            PathLine { x: root.width; y: 0 }
            PathLine { x: root.width; y: root.height }
            PathLine { x: 0; y: root.height }
            PathLine { x: 0; y: 0 }
        }
    }
}
