import QtQuick
import Lumarok.Widgets 1.0
import Lumarok.Kit

// The spell tracker: one row per enemy of the hub's list (portrait, name, a tile per
// summoner spell and, from level 6, the ultimate's "R"), or the waiting text while the
// list is empty. A cooling tile is veiled with its remaining whole seconds. A long press
// (0.5 s, moving less than 10 px) on a tile clears its cooldown; a tap does nothing.
// Rows come from OverlaySpellTrackerModel, refreshed on the canvas's clock.
OverlayWidgetChrome {
    id: root
    // The canvas's OverlayCanvasModel.
    property var environment

    glassOpacity: environment ? environment.glassOpacity : 0.88

    OverlaySpellTrackerModel {
        id: tracker
        objectName: "spellTrackerModel"
        hub: root.environment ? root.environment.hub : null
        clock: root.environment ? root.environment.clock : null
    }

    Column {
        width: parent.width
        spacing: 10

        OverlayWidgetHeader {
            width: parent.width
            endInset: root.headerEndInset
            titleKey: "overlay.widget.spell_tracker.title"
        }

        OverlayWidgetWaitingView {
            width: parent.width
            height: 40
            visible: tracker.showsWaiting
            messageKey: "overlay.widget.spell_tracker.waiting"
        }

        Column {
            width: parent.width
            spacing: 6
            visible: !tracker.showsWaiting

            Repeater {
                model: tracker.enemies
                delegate: Item {
                    id: row
                    objectName: "enemyRow." + model.key
                    readonly property string enemyId: model.key
                    readonly property var tileList: model.tiles
                    width: parent ? parent.width : 0
                    height: 28

                    DashboardRemoteImage {
                        id: portrait
                        width: 28
                        height: 28
                        anchors.verticalCenter: parent.verticalCenter
                        url: model.portraitUrl
                        cornerRadius: 6
                        contentRevision: tracker.contentRevision
                    }

                    Text {
                        anchors.left: portrait.right
                        anchors.leftMargin: 8
                        anchors.right: tiles.left
                        anchors.rightMargin: 8
                        anchors.verticalCenter: parent.verticalCenter
                        text: model.summonerName
                        textFormat: Text.PlainText
                        font.pixelSize: LumarokTextStyle.caption
                        font.weight: Font.Medium
                        color: LumarokPalette.textPrimary
                        elide: Text.ElideRight
                        maximumLineCount: 1
                    }

                    Row {
                        id: tiles
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 6

                        Repeater {
                            model: row.tileList
                            delegate: Item {
                                objectName: "spellTile." + row.enemyId + "." + modelData.key
                                width: 26
                                height: 26

                                DashboardRemoteImage {
                                    anchors.fill: parent
                                    visible: !modelData.ultimate
                                    url: modelData.iconUrl
                                    cornerRadius: 6
                                    contentRevision: tracker.contentRevision
                                    opacity: modelData.ready ? 1.0 : 0.4
                                }
                                Rectangle {
                                    anchors.fill: parent
                                    visible: modelData.ultimate
                                    radius: 6
                                    color: Qt.rgba(1, 1, 1, 0.1)
                                    Text {
                                        anchors.centerIn: parent
                                        text: "R"
                                        textFormat: Text.PlainText
                                        font.pixelSize: LumarokTextStyle.caption
                                        font.weight: Font.Black
                                        color: modelData.ready ? LumarokPalette.gold : LumarokPalette.textSecondary
                                    }
                                }
                                Rectangle {
                                    objectName: "spellTileVeil"
                                    anchors.fill: parent
                                    visible: !modelData.ready
                                    radius: 6
                                    color: Qt.rgba(0, 0, 0, 0.55)
                                    Text {
                                        anchors.centerIn: parent
                                        text: modelData.remaining
                                        textFormat: Text.PlainText
                                        font.pixelSize: LumarokTextStyle.caption - 1
                                        font.weight: Font.Bold
                                        color: "white"
                                    }
                                }

                                // A tap does nothing; a press held 0.5 s without moving past the
                                // drag threshold clears the cooldown.
                                TapHandler {
                                    dragThreshold: 10
                                    longPressThreshold: 0.5
                                    onLongPressed: tracker.clearCooldown(row.enemyId, modelData.key)
                                }
                            }
                        }
                    }
                }
            }
        }

        LocalizedText {
            width: parent.width
            visible: !tracker.showsWaiting
            key: "overlay.widget.spell_tracker.hint"
            font.pixelSize: LumarokTextStyle.caption
            color: LumarokPalette.textSecondary
            wrapMode: Text.WordWrap
        }
    }
}
