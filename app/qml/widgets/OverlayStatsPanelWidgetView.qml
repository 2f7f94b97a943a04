import QtQuick
import Lumarok.Widgets 1.0
import Lumarok.Kit

// The statistics panel: the local player's figures in a two-column grid (four cells, or
// six against a known lane opponent, whose name the header shows), and the CS benchmark
// line while the hub has one. Texts and numbers come from OverlayStatsPanelModel.
OverlayWidgetChrome {
    id: root
    // The canvas's OverlayCanvasModel.
    property var environment

    glassOpacity: environment ? environment.glassOpacity : 0.88
    naturalContentHeight: layoutColumn.implicitHeight

    OverlayStatsPanelModel {
        id: stats
        objectName: "statsPanelModel"
        hub: root.environment ? root.environment.hub : null
    }

    Column {
        id: layoutColumn
        width: parent.width
        spacing: 12

        OverlayWidgetHeader {
            width: parent.width
            endInset: root.headerEndInset
            titleKey: "overlay.widget.stats.title"
            trailing: stats.hasOpponent ? L.format("overlay.widget.stats.vs_opponent", [stats.opponentName]) : ""
        }

        Grid {
            id: grid
            width: parent.width
            columns: 2
            rowSpacing: 10
            columnSpacing: 10
            readonly property real cellWidth: Math.max(10, (width - columnSpacing) / 2)

            Repeater {
                model: stats.metrics
                delegate: OverlayInsetPanel {
                    objectName: "statsMetric." + model.key
                    width: grid.cellWidth

                    OverlayMetricRow {
                        width: parent.width
                        label: L.t(model.labelKey)
                        value: model.value
                    }
                }
            }
        }

        OverlayInsetPanel {
            objectName: "statsBenchmark"
            width: parent.width
            visible: stats.hasBenchmark

            Item {
                width: parent.width
                implicitHeight: Math.max(benchmarkLabel.implicitHeight, benchmarkValue.implicitHeight)

                LocalizedText {
                    id: benchmarkLabel
                    anchors.left: parent.left
                    anchors.right: benchmarkValue.left
                    anchors.rightMargin: 8
                    anchors.verticalCenter: parent.verticalCenter
                    key: "overlay.widget.stats.cs_benchmark"
                    font.pixelSize: LumarokTextStyle.caption
                    color: LumarokPalette.textSecondary
                    wrapMode: Text.WordWrap
                }
                Text {
                    id: benchmarkValue
                    objectName: "statsBenchmarkValue"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    text: stats.benchmarkText
                    textFormat: Text.PlainText
                    font.pixelSize: LumarokTextStyle.subheadline
                    font.weight: Font.DemiBold
                    color: stats.benchmarkBelowZero ? LumarokPalette.red : LumarokPalette.gold
                }
            }
        }
    }
}
