import QtQuick
import Lumarok.Kit

// One item slot: the item's icon (the image placeholder while there is none), a 1 px
// inner border (white at 10 % for an item, 4 % for an empty slot) and, on an empty slot,
// a black veil at 40 %.
Item {
    id: cell
    property url iconURL
    property bool isFilled: false
    property real cornerRadius: 5
    property int contentRevision: 0

    implicitWidth: 30
    implicitHeight: 30

    DashboardRemoteImage {
        anchors.fill: parent
        url: cell.iconURL
        cornerRadius: cell.cornerRadius
        contentRevision: cell.contentRevision
    }
    Rectangle {
        anchors.fill: parent
        radius: cell.cornerRadius
        visible: !cell.isFilled
        color: Qt.rgba(0, 0, 0, 0.4)
    }
    Rectangle {
        anchors.fill: parent
        radius: cell.cornerRadius
        color: "transparent"
        border.width: 1
        border.color: Qt.rgba(1, 1, 1, cell.isFilled ? 0.10 : 0.04)
    }
}
