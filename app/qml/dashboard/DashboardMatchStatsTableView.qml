import QtQuick
import QtQuick.Controls.Basic as Controls
import Lumarok.Kit
import Lumarok.Dashboard

// The statistics tab: one column per player (team 100 first, each team by sort index)
// headed by the champion portrait, one row per statistic in the combat and damage
// sections. The highlighted column (bold gold cells, gold-framed portrait) is the local
// player's when the tab appears and follows a click on a portrait. A column is as wide
// as its widest cell needs (measured bold, as when highlighted, with a gap to the next),
// at least 52 px.
Flickable {
    id: table
    objectName: "matchStatsTable"
    property alias hub: stats.hub
    readonly property alias viewModel: stats
    readonly property real titleWidth: 220
    readonly property real cellWidth: 52
    readonly property real cellGap: 8
    readonly property var columnWidths: {
        const widths = stats.columns.map(() => table.cellWidth)
        for (const section of stats.sections) {
            for (const row of section.rows) {
                for (let column = 0; column < row.cells.length && column < widths.length; ++column) {
                    const needed = Math.ceil(cellMetrics.advanceWidth(row.cells[column])) + table.cellGap
                    widths[column] = Math.max(widths[column], needed)
                }
            }
        }
        return widths
    }

    clip: true
    contentWidth: content.implicitWidth + 40
    contentHeight: content.implicitHeight + 40
    boundsBehavior: Flickable.StopAtBounds
    Controls.ScrollBar.vertical: Controls.ScrollBar {
        policy: table.contentHeight > table.height ? Controls.ScrollBar.AlwaysOn : Controls.ScrollBar.AlwaysOff
    }
    Controls.ScrollBar.horizontal: Controls.ScrollBar {
        policy: table.contentWidth > table.width ? Controls.ScrollBar.AlwaysOn : Controls.ScrollBar.AlwaysOff
    }

    DashboardMatchStatsTableModel {
        id: stats
    }
    FontMetrics {
        id: cellMetrics
        font.pixelSize: LumarokTextStyle.caption
        font.bold: true
    }
    Component.onCompleted: stats.shown()

    Column {
        id: content
        x: 20
        y: 20
        spacing: 20

        Row {
            Item {
                width: table.titleWidth
                height: 1
            }
            Repeater {
                model: stats.columns
                Controls.AbstractButton {
                    id: header
                    required property var modelData
                    required property int index
                    readonly property bool highlighted: stats.highlightedPuuid !== "" && stats.highlightedPuuid === modelData.puuid
                    objectName: "statsHeader:" + modelData.id
                    width: table.columnWidths[index] ?? table.cellWidth
                    height: 40
                    onClicked: { LumarokPressRule.acted(header); stats.highlight(modelData.puuid) }
                    Keys.onReturnPressed: clicked()
                    Keys.onEnterPressed: clicked()
                    LumarokFocusRing {
                        outset: -1
                    }
                    background: null
                    contentItem: Item {
                        DashboardRemoteImage {
                            anchors.centerIn: parent
                            width: 36
                            height: 36
                            url: header.modelData.iconURL
                            cornerRadius: 8
                            contentRevision: stats.contentRevision
                        }
                        Rectangle {
                            objectName: "statsHeaderHighlight"
                            anchors.centerIn: parent
                            width: 36
                            height: 36
                            radius: 8
                            visible: header.highlighted
                            color: "transparent"
                            border.width: 2
                            border.color: LumarokPalette.gold
                        }
                    }
                }
            }
        }

        Repeater {
            model: stats.sections
            Column {
                id: statSection
                required property var modelData
                spacing: 8
                LocalizedText {
                    key: statSection.modelData.titleKey
                    font.pixelSize: LumarokTextStyle.subheadline
                    font.bold: true
                    color: LumarokPalette.textPrimary
                }
                Repeater {
                    model: statSection.modelData.rows
                    Row {
                        id: statRow
                        required property var modelData
                        topPadding: 3
                        bottomPadding: 3
                        LocalizedText {
                            anchors.verticalCenter: parent.verticalCenter
                            width: table.titleWidth
                            key: statRow.modelData.titleKey
                            font.pixelSize: LumarokTextStyle.caption
                            color: LumarokPalette.textSecondary
                            wrapMode: Text.Wrap
                            maximumLineCount: 2
                            elide: Text.ElideRight
                        }
                        Repeater {
                            model: statRow.modelData.cells
                            Text {
                                required property string modelData
                                required property int index
                                readonly property bool highlighted: stats.highlightedPuuid !== ""
                                    && stats.columns[index].puuid === stats.highlightedPuuid
                                objectName: "statsCell"
                                anchors.verticalCenter: parent.verticalCenter
                                width: table.columnWidths[index] ?? table.cellWidth
                                horizontalAlignment: Text.AlignHCenter
                                text: modelData
                                textFormat: Text.PlainText
                                font.pixelSize: LumarokTextStyle.caption
                                font.bold: highlighted
                                color: highlighted ? LumarokPalette.gold : LumarokPalette.textPrimary
                            }
                        }
                    }
                }
            }
        }
    }
}
