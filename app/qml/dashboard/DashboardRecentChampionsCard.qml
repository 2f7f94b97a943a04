import QtQuick
import Lumarok.Kit

// The three champions played most often in the listed matches: portrait, name, a bar
// of the play rate and its text. The pairs come from the tab's model.
AppGlassCard {
    id: card
    objectName: "dashboardRecentChampions"
    // DashboardMatchHistoryTabModel.recentChampions.
    property var champions: []
    property int contentRevision: 0

    Column {
        width: card.width - 32
        spacing: 16
        LocalizedText {
            key: "dashboard.match_history.recent_champions"
            font.pixelSize: LumarokTextStyle.body
            font.weight: Font.DemiBold
            color: LumarokPalette.textPrimary
        }
        Repeater {
            model: card.champions
            Row {
                required property var modelData
                objectName: "recentChampion:" + modelData.name
                width: parent.width
                spacing: 12
                DashboardRemoteImage {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 44
                    height: 44
                    url: modelData.iconURL
                    cornerRadius: 10
                    contentRevision: card.contentRevision
                }
                Column {
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width - 44 - 12
                    spacing: 6
                    Text {
                        width: parent.width
                        text: modelData.name
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        font.pixelSize: LumarokTextStyle.subheadline
                        font.weight: Font.DemiBold
                        color: LumarokPalette.textPrimary
                    }
                    Item {
                        width: parent.width
                        height: 6
                        Rectangle {
                            anchors.fill: parent
                            radius: 3
                            color: LumarokPalette.withOpacity(LumarokPalette.panelRaised, 0.55)
                        }
                        Rectangle {
                            objectName: "recentChampionBar"
                            width: parent.width * modelData.percent / 100
                            height: parent.height
                            radius: 3
                            color: LumarokPalette.withOpacity(LumarokPalette.iconAccent, 0.85)
                        }
                    }
                    Text {
                        text: modelData.playRateText
                        textFormat: Text.PlainText
                        font.pixelSize: LumarokTextStyle.caption
                        color: LumarokPalette.textSecondary
                    }
                }
            }
        }
    }
}
