import QtQuick
import QtQuick.Controls.Basic as Controls
import Lumarok.Kit
import Lumarok.Dashboard
import "../widgets"

// The scoreboard tab: per team a header line (label, KDA, gold), one row per player
// (spells and rune styles, portrait with level, name, items, KDA, creep score, gold; the
// local player's row in gold) and the bans-and-objectives card beside the rows.
Flickable {
    id: board
    objectName: "matchScoreboard"
    property alias hub: scoreboard.hub
    readonly property alias viewModel: scoreboard

    clip: true
    contentWidth: width
    contentHeight: teamsColumn.implicitHeight + 40
    boundsBehavior: Flickable.StopAtBounds
    Controls.ScrollBar.vertical: Controls.ScrollBar {
        policy: board.contentHeight > board.height ? Controls.ScrollBar.AlwaysOn : Controls.ScrollBar.AlwaysOff
    }

    DashboardMatchScoreboardModel {
        id: scoreboard
        locale: localeManager.resolvedLocale
    }

    Column {
        id: teamsColumn
        x: 20
        y: 20
        width: board.width - 40
        spacing: 14

        Repeater {
            model: scoreboard.teams
            Row {
                id: teamSection
                required property var modelData
                objectName: "scoreboardTeam:" + modelData.teamId
                width: teamsColumn.width
                spacing: 16

                Column {
                    width: teamSection.width - 16 - objectivesCard.width
                    spacing: 8
                    Row {
                        spacing: 12
                        bottomPadding: 4
                        Text {
                            text: teamSection.modelData.label
                            textFormat: Text.PlainText
                            font.pixelSize: LumarokTextStyle.caption
                            font.bold: true
                            color: LumarokPalette.textSecondary
                        }
                        Text {
                            text: teamSection.modelData.kda
                            textFormat: Text.PlainText
                            font.pixelSize: LumarokTextStyle.caption
                            font.weight: Font.DemiBold
                            color: LumarokPalette.textPrimary
                        }
                        Text {
                            objectName: "scoreboardTeamGold"
                            text: teamSection.modelData.gold
                            textFormat: Text.PlainText
                            font.pixelSize: LumarokTextStyle.caption
                            font.weight: Font.DemiBold
                            color: LumarokPalette.gold
                        }
                    }
                    Repeater {
                        model: teamSection.modelData.players
                        Rectangle {
                            id: playerRow
                            required property var modelData
                            objectName: "scoreboardRow:" + modelData.id
                            readonly property bool isLocal: modelData.isLocal
                            width: parent.width
                            height: playerContent.implicitHeight + 16
                            radius: 10
                            color: isLocal ? LumarokPalette.withOpacity(LumarokPalette.gold, 0.08) : Qt.rgba(1, 1, 1, 0.04)
                            border.width: isLocal ? 1 : 0
                            border.color: LumarokPalette.withOpacity(LumarokPalette.gold, 0.35)

                            Row {
                                id: playerContent
                                x: 12
                                anchors.verticalCenter: parent.verticalCenter
                                spacing: 10
                                Grid {
                                    anchors.verticalCenter: parent.verticalCenter
                                    columns: 2
                                    spacing: 3
                                    Repeater {
                                        model: [playerRow.modelData.spells[0], playerRow.modelData.runes[0],
                                                playerRow.modelData.spells[1], playerRow.modelData.runes[1]]
                                        DashboardRemoteImage {
                                            required property var modelData
                                            width: 22
                                            height: 22
                                            url: modelData
                                            cornerRadius: 4
                                            contentRevision: scoreboard.contentRevision
                                        }
                                    }
                                }
                                DashboardChampionPortrait {
                                    anchors.verticalCenter: parent.verticalCenter
                                    width: 40
                                    height: 40
                                    url: playerRow.modelData.portraitURL
                                    level: playerRow.modelData.level
                                    cornerRadius: 8
                                    contentRevision: scoreboard.contentRevision
                                    badgeOffset: 3
                                    badgePadding: 4
                                    badgeOpacity: 0.75
                                }
                                Text {
                                    anchors.verticalCenter: parent.verticalCenter
                                    width: Math.max(120, Math.min(160, implicitWidth))
                                    text: playerRow.modelData.name
                                    textFormat: Text.PlainText
                                    elide: Text.ElideRight
                                    font.pixelSize: LumarokTextStyle.subheadline
                                    font.weight: playerRow.isLocal ? Font.Bold : Font.Medium
                                    color: playerRow.isLocal ? LumarokPalette.gold : LumarokPalette.textPrimary
                                }
                                Column {
                                    anchors.verticalCenter: parent.verticalCenter
                                    spacing: 3
                                    Repeater {
                                        model: [[0, 1, 2], [3, 4, 5, 6]]
                                        Row {
                                            required property var modelData
                                            spacing: 3
                                            Repeater {
                                                model: modelData
                                                DashboardItemCell {
                                                    required property int modelData
                                                    width: 26
                                                    height: 26
                                                    cornerRadius: 4
                                                    iconURL: playerRow.modelData.items[modelData].iconURL
                                                    isFilled: playerRow.modelData.items[modelData].isFilled
                                                    contentRevision: scoreboard.contentRevision
                                                }
                                            }
                                        }
                                    }
                                }
                            }
                            Row {
                                anchors.right: parent.right
                                anchors.rightMargin: 12
                                anchors.verticalCenter: parent.verticalCenter
                                spacing: 10
                                Text {
                                    anchors.verticalCenter: parent.verticalCenter
                                    text: playerRow.modelData.kda
                                    textFormat: Text.PlainText
                                    font.pixelSize: LumarokTextStyle.subheadline
                                    font.weight: Font.DemiBold
                                    color: LumarokPalette.textPrimary
                                }
                                Text {
                                    anchors.verticalCenter: parent.verticalCenter
                                    width: 36
                                    horizontalAlignment: Text.AlignRight
                                    text: playerRow.modelData.creepScore
                                    textFormat: Text.PlainText
                                    font.pixelSize: LumarokTextStyle.caption
                                    font.weight: Font.DemiBold
                                    color: LumarokPalette.textSecondary
                                }
                                Text {
                                    anchors.verticalCenter: parent.verticalCenter
                                    width: 48
                                    horizontalAlignment: Text.AlignRight
                                    text: playerRow.modelData.gold
                                    textFormat: Text.PlainText
                                    font.pixelSize: LumarokTextStyle.caption
                                    font.weight: Font.DemiBold
                                    color: LumarokPalette.gold
                                }
                            }
                        }
                    }
                }

                AppGlassCard {
                    id: objectivesCard
                    width: 140 + 32
                    Column {
                        width: 140
                        spacing: 12
                        LocalizedText {
                            key: "dashboard.match_detail.bans_objectives"
                            font.pixelSize: LumarokTextStyle.caption
                            font.bold: true
                            color: LumarokPalette.textSecondary
                        }
                        Flow {
                            width: parent.width
                            visible: teamSection.modelData.bans.length > 0
                            spacing: 4
                            Repeater {
                                model: teamSection.modelData.bans
                                DashboardRemoteImage {
                                    required property var modelData
                                    width: 28
                                    height: 28
                                    url: modelData
                                    cornerRadius: 6
                                    contentRevision: scoreboard.contentRevision
                                }
                            }
                        }
                        Column {
                            spacing: 6
                            Repeater {
                                model: [
                                    { symbol: "building.2.fill", tint: LumarokPalette.textSecondary },
                                    { symbol: "flag.fill", tint: LumarokPalette.textSecondary },
                                    { symbol: "flame.fill", tint: LumarokPalette.red },
                                    { symbol: "crown.fill", tint: LumarokPalette.gold },
                                    { symbol: "eye.fill", tint: LumarokPalette.textSecondary },
                                    { symbol: "ant.fill", tint: LumarokPalette.textSecondary }
                                ]
                                Row {
                                    required property var modelData
                                    required property int index
                                    spacing: 8
                                    OverlaySymbol {
                                        anchors.verticalCenter: parent.verticalCenter
                                        name: modelData.symbol
                                        color: modelData.tint
                                        size: 10
                                    }
                                    Text {
                                        anchors.verticalCenter: parent.verticalCenter
                                        text: teamSection.modelData.objectives[index]
                                        textFormat: Text.PlainText
                                        font.pixelSize: LumarokTextStyle.caption
                                        font.weight: Font.DemiBold
                                        color: LumarokPalette.textPrimary
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
