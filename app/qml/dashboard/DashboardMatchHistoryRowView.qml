import QtQuick
import Lumarok.Kit
import "../widgets"

// One finished match of the history: the champion portrait with its level, then the
// result, queue and duration; the six item slots and the trinket; the KDA with creep
// score and gold; the map with duration and end date. Wide (one line) while the
// measured width holds every block at its ideal width, else compact (result and
// statistics side by side, items below, map and date last). Texts come from the row
// of the tab's model.
Item {
    id: row
    // A row of DashboardMatchHistoryTabModel.rows.
    required property var entry
    property int contentRevision: 0

    readonly property real detailsX: 16 + 56 + 14
    readonly property real detailsWidth: Math.max(0, width - detailsX - 16)
    readonly property real resultWidth: Math.max(96, Math.min(140, Math.max(resultText.implicitWidth, queueText.implicitWidth, durationText.implicitWidth)))
    readonly property real mapWidth: Math.max(96, mapText.implicitWidth, dateText.implicitWidth)
    // The details' width in one line.
    readonly property real wideDetailsWidth: resultWidth + 16 + itemBlock.implicitWidth + 16 + 12
                                             + statsBlock.implicitWidth + 16 + mapWidth
    readonly property real wideWidth: detailsX + wideDetailsWidth + 16
    readonly property bool isWide: detailsWidth >= wideDetailsWidth
    readonly property color resultColor: entry.win ? LumarokPalette.victoryBlue : LumarokPalette.red

    readonly property real compactTopHeight: Math.max(resultBlock.height, statsBlock.implicitHeight)
    readonly property real detailsHeight: isWide
        ? Math.max(resultBlock.height, itemBlock.implicitHeight, statsBlock.implicitHeight, mapBlock.implicitHeight)
        : compactTopHeight + 10 + itemBlock.implicitHeight + 10 + mapBlock.implicitHeight

    implicitWidth: wideWidth
    implicitHeight: Math.max(56, detailsHeight) + 28

    // Background: glass, the result's tint, the result bar, the gold hairline.
    Rectangle {
        anchors.fill: parent
        radius: 6
        color: LumarokPalette.withOpacity(LumarokPalette.glassFill, 0.92)
    }
    Rectangle {
        anchors.fill: parent
        radius: 6
        color: LumarokPalette.withOpacity(row.resultColor, row.entry.win ? 0.07 : 0.09)
    }
    Rectangle {
        objectName: "matchResultBar"
        x: 1
        y: 10
        width: 3
        height: parent.height - 20
        radius: 1.5
        color: row.resultColor
    }
    Rectangle {
        anchors.fill: parent
        radius: 6
        color: "transparent"
        border.width: 1
        border.color: LumarokPalette.goldHairline
    }

    DashboardChampionPortrait {
        x: 16
        y: Math.round((row.height - height) / 2)
        width: 56
        height: 56
        url: row.entry.championIconURL
        level: row.entry.level
        contentRevision: row.contentRevision
        framed: true
    }

    Item {
        id: details
        x: row.detailsX
        y: Math.round((row.height - height) / 2)
        width: row.detailsWidth
        height: row.detailsHeight

        Column {
            id: resultBlock
            objectName: "matchResultBlock"
            spacing: 4
            width: row.isWide ? row.resultWidth : Math.max(0, details.width - 12 - statsBlock.implicitWidth)
            Text {
                id: resultText
                objectName: "matchResult"
                text: L.t(row.entry.resultKey)
                textFormat: Text.PlainText
                font.pixelSize: LumarokTextStyle.subheadline
                font.bold: true
                color: row.resultColor
            }
            Text {
                id: queueText
                width: parent.width
                text: L.t(row.entry.queueKey)
                textFormat: Text.PlainText
                font.pixelSize: LumarokTextStyle.caption
                color: LumarokPalette.textSecondary
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
            }
            Text {
                id: durationText
                text: row.entry.duration
                textFormat: Text.PlainText
                font.pixelSize: 9
                font.weight: Font.DemiBold
                color: LumarokPalette.withOpacity(LumarokPalette.textSecondary, 0.85)
            }
        }

        Column {
            id: itemBlock
            objectName: "matchItems"
            x: row.isWide ? row.resultWidth + 16 : 0
            y: row.isWide ? 0 : row.compactTopHeight + 10
            spacing: 4
            Repeater {
                model: [[0, 1, 2], [3, 4, 5, 6]]
                Row {
                    required property var modelData
                    spacing: 4
                    Repeater {
                        model: modelData
                        DashboardItemCell {
                            required property int modelData
                            width: 30
                            height: 30
                            iconURL: row.entry.items[modelData].iconURL
                            isFilled: row.entry.items[modelData].isFilled
                            contentRevision: row.contentRevision
                        }
                    }
                }
            }
        }

        Column {
            id: statsBlock
            objectName: "matchStats"
            x: row.isWide ? details.width - row.mapWidth - 16 - width : details.width - width
            spacing: 8
            Text {
                anchors.right: parent.right
                text: row.entry.kda
                textFormat: Text.PlainText
                font.pixelSize: 16
                font.weight: Font.DemiBold
                color: LumarokPalette.textPrimary
            }
            Row {
                anchors.right: parent.right
                spacing: 14
                Repeater {
                    model: [
                        { symbol: "leaf.fill", tint: LumarokPalette.textSecondary, value: row.entry.creepScore },
                        { symbol: "circle.fill", tint: LumarokPalette.gold, value: row.entry.gold }
                    ]
                    Row {
                        required property var modelData
                        spacing: 4
                        OverlaySymbol {
                            anchors.verticalCenter: parent.verticalCenter
                            name: modelData.symbol
                            color: modelData.tint
                            size: 9
                        }
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            text: modelData.value
                            textFormat: Text.PlainText
                            font.pixelSize: LumarokTextStyle.caption
                            font.weight: Font.DemiBold
                            color: LumarokPalette.textSecondary
                        }
                    }
                }
            }
        }

        Column {
            id: mapBlock
            objectName: "matchMap"
            x: row.isWide ? details.width - row.mapWidth : 0
            y: row.isWide ? 0 : itemBlock.y + itemBlock.implicitHeight + 10
            width: row.isWide ? row.mapWidth : details.width
            spacing: 4
            Text {
                id: mapText
                width: parent.width
                horizontalAlignment: row.isWide ? Text.AlignRight : Text.AlignLeft
                text: L.t(row.entry.mapKey)
                textFormat: Text.PlainText
                font.pixelSize: LumarokTextStyle.caption
                font.weight: Font.DemiBold
                color: LumarokPalette.textSecondary
            }
            Text {
                id: dateText
                width: parent.width
                horizontalAlignment: row.isWide ? Text.AlignRight : Text.AlignLeft
                text: row.entry.dateAndDuration
                textFormat: Text.PlainText
                font.pixelSize: 9
                color: LumarokPalette.withOpacity(LumarokPalette.textSecondary, 0.85)
            }
        }
    }
}
