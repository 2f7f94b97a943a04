import QtQuick
import Qt5Compat.GraphicalEffects
import Lumarok.Kit

// The rounded glass panel behind cards and panels: a dark gradient fill, a gold
// hairline, a white sheen over the upper-left half and a soft drop shadow (none without
// `shadowEnabled`; the shadow takes no room, so the layout never changes).
Item {
    id: root
    property real cornerRadius: 6
    // The opacity of the fill's lower stop (0 to 1).
    property real fillOpacity: 0.96
    property bool shadowEnabled: true

    // The fill is nearly clear at the top and dense at the bottom, so the panel casts its
    // shadow from its lower half, 12 px down. RectangularGlow's shader ships compiled: no
    // shader is built at run time and kept in the cache folder, where a full or read-only
    // disk would spoil it.
    RectangularGlow {
        visible: root.shadowEnabled
        x: 0
        y: root.height / 2 + 12
        width: root.width
        height: root.height / 2
        glowRadius: 14
        cornerRadius: root.cornerRadius + glowRadius
        color: Qt.rgba(0, 0, 0, 0.5)
    }

    Item {
        id: panel
        anchors.fill: parent

        Rectangle {
            anchors.fill: parent
            radius: root.cornerRadius
            gradient: Gradient {
                GradientStop { position: 0; color: Qt.rgba(1, 1, 1, 0.022) }
                GradientStop { position: 1; color: LumarokPalette.withOpacity(LumarokPalette.glassFill, root.fillOpacity) }
            }
        }

        Rectangle {
            anchors.fill: parent
            radius: root.cornerRadius
            color: "transparent"
            border.width: 1
            border.color: LumarokPalette.goldHairline
        }

        // The sheen, drawn by the item itself: no layer or texture of the panel's size,
        // which a list as long as a build's blocks would grow past what the GPU can make.
        // Its light falls off at 45 degrees from the upper-left corner and is gone where
        // x + y reaches the panel's diagonal over the square root of 2 (the middle of a
        // square panel).
        RoundedGradientItem {
            readonly property real reach: Math.sqrt((width * width + height * height) / 8)
            objectName: "glassSheen"
            anchors.fill: parent
            radius: root.cornerRadius
            start: Qt.point(0, 0)
            end: Qt.point(reach, reach)
            startColor: Qt.rgba(1, 1, 1, 0.07)
            endColor: Qt.rgba(1, 1, 1, 0)
        }
    }
}
