import QtQuick
import QtQuick.Layouts

// A strip of buttons (the children, 8 px apart, at their natural width) that scrolls
// sideways without a scroll bar when it is wider than the space given. It clips, and
// keeps `ringRoom` around its buttons, so that a focused button's ring (3 px outside it)
// shows whole: its owner places it that far beyond the buttons' edges, so that they
// stand where they would without the strip.
Flickable {
    id: strip
    default property alias content: buttons.data
    readonly property real ringRoom: 3

    Layout.fillWidth: true
    implicitWidth: buttons.implicitWidth + 2 * ringRoom
    implicitHeight: buttons.implicitHeight + 2 * ringRoom
    contentWidth: buttons.implicitWidth
    contentHeight: Math.max(0, height - 2 * ringRoom)
    leftMargin: ringRoom
    rightMargin: ringRoom
    topMargin: ringRoom
    bottomMargin: ringRoom
    flickableDirection: Flickable.HorizontalFlick
    boundsBehavior: Flickable.StopAtBounds
    clip: true

    Row {
        id: buttons
        height: strip.contentHeight
        spacing: 8
    }
}
