import QtQuick
import Lumarok.Kit

// One figure of a card: its label (caption, secondary) above the value (subheadline,
// semibold, primary), both leading.
Column {
    property string labelKey
    property string value
    spacing: 2
    LocalizedText {
        key: parent.labelKey
        font.pixelSize: LumarokTextStyle.caption
        color: LumarokPalette.textSecondary
    }
    Text {
        text: parent.value
        textFormat: Text.PlainText
        font.pixelSize: LumarokTextStyle.subheadline
        font.weight: Font.DemiBold
        color: LumarokPalette.textPrimary
    }
}
