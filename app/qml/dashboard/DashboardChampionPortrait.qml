import QtQuick
import Lumarok.Kit

// A champion portrait with its level on a black capsule over the bottom-right corner.
Item {
    id: portrait
    property url url
    property string level
    property real cornerRadius: 10
    property int contentRevision: 0
    property bool framed: false     // a 1 px inner border, white at 12 %
    property real badgeOffset: 4
    property real badgePadding: 5
    property real badgeOpacity: 0.78

    DashboardRemoteImage {
        anchors.fill: parent
        url: portrait.url
        cornerRadius: portrait.cornerRadius
        contentRevision: portrait.contentRevision
    }
    Rectangle {
        anchors.fill: parent
        visible: portrait.framed
        radius: portrait.cornerRadius
        color: "transparent"
        border.width: 1
        border.color: Qt.rgba(1, 1, 1, 0.12)
    }
    Rectangle {
        x: parent.width - width + portrait.badgeOffset
        y: parent.height - height + portrait.badgeOffset
        width: badgeText.implicitWidth + 2 * portrait.badgePadding
        height: badgeText.implicitHeight + (portrait.badgePadding > 4 ? 4 : 2)
        radius: height / 2
        color: Qt.rgba(0, 0, 0, portrait.badgeOpacity)
        Text {
            id: badgeText
            anchors.centerIn: parent
            text: portrait.level
            textFormat: Text.PlainText
            font.pixelSize: 9
            font.bold: true
            color: "white"
        }
    }
}
