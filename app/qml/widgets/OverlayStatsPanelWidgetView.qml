import QtQuick
import Lumarok.Widgets 1.0
import Lumarok.Kit

// The statistics panel: the local player's figures (four, or six against a known lane
// opponent, whose name the header shows), and the CS benchmark line while the hub has one.
// Where every label and value fits a tile of a two-column grid on one line, each figure
// has its tile in that grid, and the benchmark a tile under it; on a narrower card the
// figures and the benchmark are the lines of one tile, the value beside its label where
// both fit and under it where not, so that no value is broken over lines and the card
// stays as wide as it is laid out. Texts and numbers come from
// OverlayStatsPanelModel.
OverlayWidgetChrome {
    id: root
    // The canvas's OverlayCanvasModel.
    property var environment

    glassOpacity: environment ? environment.glassOpacity : 0.88
    naturalContentHeight: layoutColumn.implicitHeight

    // The widest label or value of the figures on one line at its full size (read again
    // on every update of the figures and with the language).
    readonly property real widestMetric: {
        stats.hasOpponent
        let widest = 0
        for (let i = 0; i < stats.metrics.count; ++i)
            widest = Math.max(widest, labelFont.advanceWidth(L.t(stats.metrics.get(i, "labelKey"))),
                              valueFont.advanceWidth(stats.metrics.get(i, "value")))
        return Math.ceil(widest) + 1
    }
    readonly property real tilePadding: 12
    readonly property bool twoColumns: widestMetric <= grid.cellWidth - 2 * tilePadding

    OverlayStatsPanelModel {
        id: stats
        objectName: "statsPanelModel"
        hub: root.environment ? root.environment.hub : null
    }
    // The fonts of a figure's label and value (OverlayMetricRow).
    FontMetrics {
        id: labelFont
        font.pixelSize: LumarokTextStyle.caption
    }
    FontMetrics {
        id: valueFont
        font.pixelSize: LumarokTextStyle.subheadline
        font.weight: Font.DemiBold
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
            visible: root.twoColumns
            columns: 2
            rowSpacing: 10
            columnSpacing: 10
            readonly property real cellWidth: Math.max(10, (width - columnSpacing) / 2)

            Repeater {
                model: root.twoColumns ? stats.metrics : null
                delegate: OverlayInsetPanel {
                    objectName: "statsMetric." + model.key
                    width: grid.cellWidth
                    padding: root.tilePadding

                    OverlayMetricRow {
                        width: parent.width
                        label: L.t(model.labelKey)
                        value: model.value
                    }
                }
            }
        }

        OverlayInsetPanel {
            objectName: "statsMetricList"
            width: parent.width
            visible: !root.twoColumns
            padding: root.tilePadding

            Column {
                width: parent.width
                spacing: 6

                Repeater {
                    model: root.twoColumns ? null : stats.metrics
                    delegate: OverlayMetricRow {
                        objectName: "statsMetric." + model.key
                        // The last line keeps its value clear of the resize handle.
                        width: parent.width
                               - (index === stats.metrics.count - 1 && !stats.hasBenchmark ? root.footerEndInset : 0)
                        besideWhenFits: true
                        label: L.t(model.labelKey)
                        value: model.value
                    }
                }
                OverlayMetricRow {
                    objectName: "statsBenchmarkLine"
                    width: parent.width - root.footerEndInset
                    visible: stats.hasBenchmark
                    besideWhenFits: true
                    label: L.t("overlay.widget.stats.cs_benchmark")
                    value: stats.benchmarkText
                    valueColor: stats.benchmarkBelowZero ? LumarokPalette.red : LumarokPalette.gold
                }
            }
        }

        OverlayInsetPanel {
            objectName: "statsBenchmark"
            width: parent.width
            visible: stats.hasBenchmark && root.twoColumns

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
