import QtQuick

// A capsule telling whether something is active: a green dot when `isActive`, an orange
// one (85 %) when not, and the caption: the text of `titleKey` when given, else
// `titleText` as it stands, else none (the dot alone).
Rectangle {
    id: pill
    property string titleKey
    property string titleText
    property bool isActive: false

    readonly property string caption: titleKey !== "" ? L.t(titleKey) : titleText

    implicitWidth: content.implicitWidth + 24
    implicitHeight: content.implicitHeight + 16
    radius: height / 2
    color: LumarokPalette.withOpacity(LumarokPalette.panelRaised, 0.75)
    border.width: 1
    border.color: LumarokPalette.goldHairline

    Row {
        id: content
        anchors.centerIn: parent
        spacing: 6

        Rectangle {
            objectName: "statusPillDot"
            anchors.verticalCenter: parent.verticalCenter
            width: 8
            height: 8
            radius: 4
            color: pill.isActive ? LumarokPalette.systemGreen : LumarokPalette.withOpacity(LumarokPalette.systemOrange, 0.85)
        }

        Text {
            anchors.verticalCenter: parent.verticalCenter
            visible: pill.caption !== ""
            text: pill.caption
            textFormat: Text.PlainText
            font.pixelSize: LumarokTextStyle.caption
            font.weight: Font.DemiBold
            color: LumarokPalette.textSecondary
        }
    }
}
