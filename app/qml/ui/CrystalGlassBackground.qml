import QtQuick
import Qt5Compat.GraphicalEffects

// The rounded glass panel behind cards and panels: a dark gradient fill, a gold
// hairline, a white sheen over the upper-left half and a soft drop shadow. The shadow
// effect is always there; without `shadowEnabled` it is drawn in a clear colour, so the
// layout never changes.
Item {
    id: root
    property real cornerRadius: 6
    // The opacity of the fill's lower stop (0 to 1).
    property real fillOpacity: 0.96
    property bool shadowEnabled: true

    Item {
        id: panel
        anchors.fill: parent
        layer.enabled: true
        layer.effect: DropShadow {
            transparentBorder: true
            horizontalOffset: 0
            verticalOffset: 12
            radius: 24
            samples: 49
            color: root.shadowEnabled ? Qt.rgba(0, 0, 0, 0.55) : "transparent"
        }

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

        Rectangle {
            id: sheenShape
            anchors.fill: parent
            radius: root.cornerRadius
            visible: false
        }
        LinearGradient {
            anchors.fill: parent
            source: sheenShape
            start: Qt.point(0, 0)
            end: Qt.point(width / 2, height / 2)
            gradient: Gradient {
                GradientStop { position: 0; color: Qt.rgba(1, 1, 1, 0.07) }
                GradientStop { position: 1; color: Qt.rgba(1, 1, 1, 0) }
            }
        }
    }
}
