import QtQuick
import Lumarok.Widgets 1.0
import Lumarok.Kit

// The ally tracker: one row per ally of the hub's list (portrait, dimmed while dead;
// name, the local player's in bold gold; role; the respawn countdown while dead, else
// the ultimate marker; the level), or the waiting text while the list is empty. Rows come
// from OverlayAllyTrackerModel, refreshed on the canvas's clock.
OverlayWidgetChrome {
    id: root
    // The canvas's OverlayCanvasModel.
    property var environment

    glassOpacity: environment ? environment.glassOpacity : 0.88

    OverlayAllyTrackerModel {
        id: tracker
        objectName: "allyTrackerModel"
        hub: root.environment ? root.environment.hub : null
        clock: root.environment ? root.environment.clock : null
    }

    Column {
        width: parent.width
        spacing: 10

        OverlayWidgetHeader {
            width: parent.width
            endInset: root.headerEndInset
            titleKey: "overlay.widget.ally_tracker.title"
        }

        OverlayWidgetWaitingView {
            width: parent.width
            height: 40
            visible: tracker.showsWaiting
            messageKey: "overlay.widget.ally_tracker.waiting"
        }

        Column {
            width: parent.width
            spacing: 6
            visible: !tracker.showsWaiting

            Repeater {
                model: tracker.allies
                delegate: Item {
                    id: row
                    objectName: "allyRow." + model.key
                    width: parent ? parent.width : 0
                    height: Math.max(28, texts.implicitHeight)

                    DashboardRemoteImage {
                        id: portrait
                        width: 28
                        height: 28
                        anchors.verticalCenter: parent.verticalCenter
                        url: model.portraitUrl
                        cornerRadius: 6
                        contentRevision: tracker.contentRevision
                        opacity: model.dead ? 0.45 : 1.0
                    }

                    Column {
                        id: texts
                        anchors.left: portrait.right
                        anchors.leftMargin: 10
                        anchors.right: status.left
                        anchors.rightMargin: 4
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 2

                        Text {
                            width: parent.width
                            text: model.summonerName
                            textFormat: Text.PlainText
                            font.pixelSize: LumarokTextStyle.caption
                            font.weight: model.localPlayer ? Font.Bold : Font.Medium
                            color: model.localPlayer ? LumarokPalette.gold : LumarokPalette.textPrimary
                            elide: Text.ElideRight
                            maximumLineCount: 1
                        }
                        Text {
                            width: parent.width
                            text: L.t(model.roleKey)
                            textFormat: Text.PlainText
                            font.pixelSize: LumarokTextStyle.caption - 1
                            color: LumarokPalette.textSecondary
                            elide: Text.ElideRight
                        }
                    }

                    Row {
                        id: status
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 8

                        Row {
                            objectName: "allyRespawn"
                            anchors.verticalCenter: parent.verticalCenter
                            visible: model.countdown !== ""
                            spacing: 3
                            OverlaySymbol {
                                anchors.verticalCenter: parent.verticalCenter
                                name: "hourglass"
                                size: 10
                                color: LumarokPalette.red
                            }
                            Text {
                                anchors.verticalCenter: parent.verticalCenter
                                text: model.countdown
                                textFormat: Text.PlainText
                                font.pixelSize: LumarokTextStyle.caption - 1
                                font.weight: Font.DemiBold
                                color: LumarokPalette.red
                            }
                        }

                        // The ultimate marker: a filled blue disc from level 6, else an outline.
                        Rectangle {
                            objectName: model.ultimateUnlocked ? "allyUltimateUnlocked" : "allyUltimateLocked"
                            anchors.verticalCenter: parent.verticalCenter
                            visible: model.countdown === ""
                            width: 15
                            height: 15
                            radius: width / 2
                            color: model.ultimateUnlocked ? LumarokPalette.blue : "transparent"
                            border.width: model.ultimateUnlocked ? 0 : 1.5
                            border.color: LumarokPalette.textSecondary
                            Text {
                                anchors.centerIn: parent
                                text: "R"
                                textFormat: Text.PlainText
                                font.pixelSize: 9
                                font.weight: Font.Bold
                                color: model.ultimateUnlocked ? LumarokPalette.ink : LumarokPalette.textSecondary
                            }
                        }

                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            width: Math.max(20, implicitWidth)
                            horizontalAlignment: Text.AlignHCenter
                            text: model.level
                            textFormat: Text.PlainText
                            font.pixelSize: LumarokTextStyle.caption
                            font.weight: Font.Bold
                            color: LumarokPalette.textPrimary
                        }
                    }
                }
            }
        }
    }
}
