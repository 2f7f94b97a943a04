import QtQuick
import Lumarok.Widgets 1.0
import Lumarok.Kit

// Team gold: both teams' totals (or the hub's comparison text) beside the signed
// difference, in gold when ahead or level and in red when behind (on a card too narrow for
// both side by side, the difference on a line under them), over a short hint that wraps
// where the card is narrow. The comparison's figure shrinks to fit its width and is never
// broken over lines. The texts come from OverlayTeamGoldModel.
OverlayWidgetChrome {
    id: root
    // The canvas's OverlayCanvasModel.
    property var environment

    glassOpacity: environment ? environment.glassOpacity : 0.88
    naturalContentHeight: layoutColumn.implicitHeight

    OverlayTeamGoldModel {
        id: gold
        objectName: "teamGoldModel"
        hub: root.environment ? root.environment.hub : null
    }

    Column {
        id: layoutColumn
        width: parent.width
        spacing: 8

        OverlayWidgetHeader {
            width: parent.width
            endInset: root.headerEndInset
            titleKey: "overlay.widget.team_gold.title"
        }

        // The comparison and the difference side by side, so that the card keeps to its
        // default frame; where the comparison's label and figure do not fit beside the
        // difference on one line each, the difference goes under them.
        OverlayInsetPanel {
            width: parent.width

            Item {
                id: goldRow
                width: parent.width
                readonly property real differenceWidth: Math.min(Math.max(72, width * 0.3), width / 2)
                // The comparison's label, and its figure at its least size, on one line each.
                readonly property real comparisonWidth:
                    Math.ceil(Math.max(comparisonLabelMetrics.advanceWidth, comparisonMetrics.advanceWidth)) + 1
                readonly property bool differenceBeside: comparisonWidth + 12 + differenceWidth <= width
                implicitHeight: differenceBeside ? Math.max(comparison.implicitHeight, difference.implicitHeight)
                                                 : comparison.implicitHeight + 8 + difference.implicitHeight

                TextMetrics {
                    id: comparisonLabelMetrics
                    font: comparisonLabel.font
                    text: comparisonLabel.text
                }
                TextMetrics {
                    id: comparisonMetrics
                    font.pixelSize: comparisonFigure.minimumPixelSize
                    font.weight: comparisonFigure.font.weight
                    text: comparisonFigure.text
                }

                Column {
                    id: comparison
                    anchors.left: parent.left
                    anchors.right: goldRow.differenceBeside ? difference.left : parent.right
                    anchors.rightMargin: goldRow.differenceBeside ? 12 : 0
                    spacing: 4

                    LocalizedText {
                        id: comparisonLabel
                        width: parent.width
                        key: "overlay.widget.team_gold.comparison_label"
                        font.pixelSize: LumarokTextStyle.caption
                        color: LumarokPalette.textSecondary
                        wrapMode: Text.WordWrap
                    }
                    // Shrinks to the subheadline size where the card is narrow (and wraps
                    // only where it is too wide even so).
                    Text {
                        id: comparisonFigure
                        objectName: "teamGoldComparison"
                        width: parent.width
                        text: gold.comparisonText
                        textFormat: Text.PlainText
                        font.pixelSize: LumarokTextStyle.title2
                        font.weight: Font.Bold
                        color: LumarokPalette.gold
                        fontSizeMode: Text.HorizontalFit
                        minimumPixelSize: LumarokTextStyle.subheadline
                        wrapMode: comparisonMetrics.advanceWidth <= width ? Text.NoWrap : Text.WordWrap
                    }
                }

                OverlayMetricRow {
                    id: difference
                    objectName: "teamGoldDifference"
                    anchors.right: parent.right
                    anchors.bottom: parent.bottom
                    width: goldRow.differenceBeside ? goldRow.differenceWidth : parent.width
                    besideWhenFits: !goldRow.differenceBeside
                    label: L.t("overlay.widget.team_gold.diff")
                    value: gold.differenceText
                    valueColor: gold.differenceBelowZero ? LumarokPalette.red : LumarokPalette.gold
                }
            }
        }

        // The hint wraps: the card grows to hold it where the layout is narrow. Its lines end
        // clear of the resize handle in edit mode.
        LocalizedText {
            objectName: "teamGoldHint"
            width: parent.width - root.footerEndInset
            key: "overlay.widget.team_gold.hint"
            font.pixelSize: LumarokTextStyle.caption
            color: LumarokPalette.textSecondary
            wrapMode: Text.WordWrap
        }
    }
}
