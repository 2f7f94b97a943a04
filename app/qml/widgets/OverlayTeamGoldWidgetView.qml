import QtQuick
import Lumarok.Widgets 1.0
import Lumarok.Kit

// Team gold: both teams' totals (or the hub's comparison text) beside the signed
// difference, in gold when ahead or level and in red when behind, over a short hint that
// wraps where the card is narrow. The texts come from OverlayTeamGoldModel.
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
        // default frame.
        OverlayInsetPanel {
            width: parent.width

            Item {
                width: parent.width
                implicitHeight: Math.max(comparison.implicitHeight, difference.implicitHeight)

                Column {
                    id: comparison
                    anchors.left: parent.left
                    anchors.right: difference.left
                    anchors.rightMargin: 12
                    spacing: 4

                    LocalizedText {
                        width: parent.width
                        key: "overlay.widget.team_gold.comparison_label"
                        font.pixelSize: LumarokTextStyle.caption
                        color: LumarokPalette.textSecondary
                        wrapMode: Text.WordWrap
                    }
                    // Shrinks to the subheadline size, then wraps at " / " where the card
                    // is narrow.
                    Text {
                        objectName: "teamGoldComparison"
                        width: parent.width
                        text: gold.comparisonText
                        textFormat: Text.PlainText
                        font.pixelSize: LumarokTextStyle.title2
                        font.weight: Font.Bold
                        color: LumarokPalette.gold
                        fontSizeMode: Text.HorizontalFit
                        minimumPixelSize: LumarokTextStyle.subheadline
                        wrapMode: Text.WordWrap
                    }
                }

                OverlayMetricRow {
                    id: difference
                    objectName: "teamGoldDifference"
                    anchors.right: parent.right
                    anchors.bottom: parent.bottom
                    width: Math.min(Math.max(72, parent.width * 0.3), parent.width / 2)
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
