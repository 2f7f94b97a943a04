import QtQuick
import Lumarok.Widgets 1.0
import Lumarok.Kit

// The loading scout: while the game loads, every player in two columns (the own team in
// blue, the enemies in red), each with portrait, name, standing and "11W 9L"; a name or
// standing too long for a narrow card wraps (at a space where it has one). Outside the
// loading phase, or without scouted players, it draws nothing at all. Rows come from
// OverlayLoadingScoutModel.
Item {
    id: root
    // The canvas's OverlayCanvasModel.
    property var environment
    // Nothing to show outside the loading phase: the container then takes no room.
    readonly property bool hasContent: scout.shown
    // The room its first line keeps free at the right end, and the room at the bottom right
    // kept free of text (see OverlayWidgetChrome): the card keeps it under its last row.
    property real headerEndInset: 0
    property real footerEndInset: 0

    implicitHeight: scout.shown ? scoutCard.implicitHeight : 0

    OverlayLoadingScoutModel {
        id: scout
        objectName: "loadingScoutModel"
        hub: root.environment ? root.environment.hub : null
        locale: L.locale
    }

    component PlayerColumn: Column {
        id: column
        property string headingKey
        property color headingColor
        property var players

        spacing: 6

        LocalizedText {
            width: column.width
            key: column.headingKey
            font.pixelSize: LumarokTextStyle.caption
            font.weight: Font.DemiBold
            color: column.headingColor
            wrapMode: Text.WordWrap
        }

        Repeater {
            model: column.players
            delegate: Item {
                id: row
                objectName: "scoutPlayer." + model.key
                width: column.width
                height: Math.max(26, texts.implicitHeight)

                Item {
                    id: portrait
                    width: 26
                    height: 26
                    anchors.verticalCenter: parent.verticalCenter

                    DashboardRemoteImage {
                        anchors.fill: parent
                        visible: model.portraitUrl !== ""
                        url: model.portraitUrl
                        cornerRadius: 6
                        contentRevision: scout.contentRevision
                    }
                    Rectangle {
                        objectName: "scoutPortraitPlaceholder"
                        anchors.fill: parent
                        visible: model.portraitUrl === ""
                        radius: 6
                        color: LumarokPalette.withOpacity(LumarokPalette.panelRaised, 0.6)
                    }
                }

                Column {
                    id: texts
                    anchors.left: portrait.right
                    anchors.leftMargin: 8
                    anchors.right: winLoss.left
                    anchors.rightMargin: winLoss.visible ? 8 : 0
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 1

                    Text {
                        width: parent.width
                        text: model.displayName
                        textFormat: Text.PlainText
                        font.pixelSize: LumarokTextStyle.caption
                        font.weight: Font.Medium
                        color: LumarokPalette.textPrimary
                        wrapMode: Text.Wrap
                    }
                    Text {
                        width: parent.width
                        text: model.ranked ? model.standing : L.t("overlay.loading_scout.unranked")
                        textFormat: Text.PlainText
                        font.pixelSize: LumarokTextStyle.caption - 1
                        color: model.ranked ? LumarokPalette.gold : LumarokPalette.textSecondary
                        wrapMode: Text.Wrap
                    }
                }

                Text {
                    id: winLoss
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    // As wide as its text, empty without both counts. No width binding:
                    // a width set on a text makes it lay itself out anew, which changes
                    // the implicit width such a binding reads while it is being set.
                    visible: model.winLoss !== ""
                    text: model.winLoss
                    textFormat: Text.PlainText
                    font.family: "monospace"
                    font.pixelSize: LumarokTextStyle.caption - 1
                    color: LumarokPalette.textSecondary
                }
            }
        }
    }

    OverlayWidgetChrome {
        id: scoutCard
        objectName: "loadingScoutCard"
        anchors.fill: parent
        visible: scout.shown
        glassOpacity: root.environment ? root.environment.glassOpacity : 0.88
        naturalContentHeight: scoutColumn.implicitHeight + root.footerEndInset

        Column {
            id: scoutColumn
            width: parent.width
            spacing: 10

            OverlayWidgetHeader {
                width: parent.width
                endInset: root.headerEndInset
                titleKey: "overlay.widget.loading_scout.title"
            }

            Row {
                id: teams
                width: parent.width
                spacing: 14
                readonly property real columnWidth: Math.max(0, (width - 2 * spacing - 1) / 2)

                PlayerColumn {
                    id: allies
                    objectName: "scoutAllies"
                    width: teams.columnWidth
                    headingKey: "overlay.loading_scout.allies"
                    headingColor: LumarokPalette.blue
                    players: scout.allies
                }
                Rectangle {
                    width: 1
                    height: Math.max(allies.height, enemies.height)
                    color: Qt.rgba(1, 1, 1, 0.12)
                    opacity: 0.35
                }
                PlayerColumn {
                    id: enemies
                    objectName: "scoutEnemies"
                    width: teams.columnWidth
                    headingKey: "overlay.loading_scout.enemies"
                    headingColor: LumarokPalette.red
                    players: scout.enemies
                }
            }
        }
    }
}
