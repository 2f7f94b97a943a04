import QtQuick
import Lumarok.Widgets 1.0
import Lumarok.Kit

// Team gold: both teams' totals (or the hub's comparison text), the signed difference in
// gold when ahead or level and in red when behind, and a short hint. The texts come from
// OverlayTeamGoldModel.
OverlayWidgetChrome {
    id: root
    // The canvas's OverlayCanvasModel.
    property var environment

    glassOpacity: environment ? environment.glassOpacity : 0.88

    OverlayTeamGoldModel {
        id: gold
        objectName: "teamGoldModel"
        hub: root.environment ? root.environment.hub : null
    }

    Column {
        width: parent.width
        spacing: 12

        OverlayWidgetHeader {
            width: parent.width
            titleKey: "overlay.widget.team_gold.title"
        }

        OverlayInsetPanel {
            width: parent.width

            Column {
                width: parent.width
                spacing: 8

                LocalizedText {
                    width: parent.width
                    key: "overlay.widget.team_gold.comparison_label"
                    font.pixelSize: LumarokTextStyle.caption
                    color: LumarokPalette.textSecondary
                    elide: Text.ElideRight
                }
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
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
            }
        }

        OverlayInsetPanel {
            width: parent.width

            OverlayMetricRow {
                objectName: "teamGoldDifference"
                width: parent.width
                label: L.t("overlay.widget.team_gold.diff")
                value: gold.differenceText
                valueColor: gold.differenceBelowZero ? LumarokPalette.red : LumarokPalette.gold
            }
        }

        LocalizedText {
            width: parent.width
            key: "overlay.widget.team_gold.hint"
            font.pixelSize: LumarokTextStyle.caption
            color: LumarokPalette.textSecondary
            wrapMode: Text.WordWrap
        }
    }
}
