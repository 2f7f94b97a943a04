import QtQuick

// The band behind a feature page's header: panel colour fading towards the window
// background, with a 1 px gold rule along the bottom that is brightest in the middle and
// fades out at both ends.
Item {
    Rectangle {
        anchors.fill: parent
        gradient: Gradient {
            GradientStop { position: 0; color: LumarokPalette.withOpacity(LumarokPalette.panel, 0.92) }
            GradientStop { position: 0.5; color: LumarokPalette.withOpacity(LumarokPalette.panel, 0.78) }
            GradientStop { position: 1; color: LumarokPalette.withOpacity(LumarokPalette.background, 0.35) }
        }
    }

    Rectangle {
        objectName: "featureHeaderRule"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 1
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0; color: LumarokPalette.withOpacity(LumarokPalette.gold, 0) }
            GradientStop { position: 0.25; color: LumarokPalette.goldBorder }
            GradientStop { position: 0.5; color: LumarokPalette.withOpacity(LumarokPalette.gold, 0.55) }
            GradientStop { position: 0.75; color: LumarokPalette.goldBorder }
            GradientStop { position: 1; color: LumarokPalette.withOpacity(LumarokPalette.gold, 0) }
        }
    }
}
