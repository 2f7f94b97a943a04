import QtQuick
import Lumarok.Widgets 1.0
import Lumarok.Kit

// The rates graph: up to three small line charts, top to bottom the team gold difference
// (only while it has points), CS per minute and gold per minute, per game minute; the
// waiting text while no series has a point. Series from OverlayMiniGraphModel, drawn by
// the kit's LineChartItem.
OverlayWidgetChrome {
    id: root
    // The canvas's OverlayCanvasModel.
    property var environment

    glassOpacity: environment ? environment.glassOpacity : 0.88
    // The waiting text keeps above the resize handle in edit mode, the charts' value labels
    // to its left.
    naturalContentHeight: header.implicitHeight + body.spacing
        + (graph.showsWaiting ? waiting.implicitHeight + footerEndInset : charts.implicitHeight)

    OverlayMiniGraphModel {
        id: graph
        objectName: "miniGraphModel"
        hub: root.environment ? root.environment.hub : null
    }

    component SeriesChart: LineChartItem {
        property string seriesKey
        width: parent ? parent.width : 0
        height: 64
        minimumXStep: 1
        gridColor: LumarokPalette.goldHairline
        labelColor: LumarokPalette.textSecondary
        Accessible.name: L.t(seriesKey) + " / " + L.t("overlay.widget.graph.axis.minute")
    }

    Column {
        id: body
        width: parent.width
        height: parent.height
        spacing: 10

        OverlayWidgetHeader {
            id: header
            width: parent.width
            endInset: root.headerEndInset
            titleKey: "overlay.widget.graph.title_rates"
        }

        OverlayWidgetWaitingView {
            id: waiting
            width: parent.width
            height: Math.max(implicitHeight, body.height - header.height - body.spacing - root.footerEndInset)
            visible: graph.showsWaiting
            messageKey: "overlay.widget.graph.waiting"
        }

        Item {
            width: parent.width
            height: Math.max(charts.implicitHeight, body.height - header.height - body.spacing)
            visible: !graph.showsWaiting

            Column {
                id: charts
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - root.footerEndInset
                spacing: 8

                SeriesChart {
                    objectName: "miniGraphChart.goldDifference"
                    visible: graph.showsGoldDifference
                    seriesKey: "overlay.widget.graph.axis.gold_diff"
                    points: graph.goldDifferencePoints
                    lineColor: LumarokPalette.blue
                }
                SeriesChart {
                    objectName: "miniGraphChart.csPerMinute"
                    seriesKey: "overlay.widget.graph.axis.cs_per_min"
                    points: graph.csPerMinutePoints
                    lineColor: LumarokPalette.gold
                }
                SeriesChart {
                    objectName: "miniGraphChart.goldPerMinute"
                    seriesKey: "overlay.widget.graph.axis.gold_per_min"
                    points: graph.goldPerMinutePoints
                    lineColor: LumarokPalette.goldLight
                }
            }
        }
    }
}
