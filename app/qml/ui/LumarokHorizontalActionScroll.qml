import QtQuick
import QtQuick.Layouts

// A strip of buttons (the children, 8 px apart, at their natural width) that scrolls
// sideways without a scroll bar when it is wider than the space given.
Flickable {
    id: strip
    default property alias content: buttons.data

    Layout.fillWidth: true
    implicitWidth: buttons.implicitWidth
    implicitHeight: buttons.implicitHeight
    contentWidth: buttons.implicitWidth
    contentHeight: height
    flickableDirection: Flickable.HorizontalFlick
    boundsBehavior: Flickable.StopAtBounds
    clip: true

    Row {
        id: buttons
        height: strip.height
        spacing: 8
    }
}
