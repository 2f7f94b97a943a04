import QtQuick

// The small caption over a section: `caption` (already localised) in upper case, serif
// caption size, semibold, gold, with wide letter spacing.
Text {
    property string caption

    text: caption.toLocaleUpperCase()
    textFormat: Text.PlainText
    font.family: LumarokTextStyle.serifFamily
    font.pixelSize: LumarokTextStyle.caption
    font.weight: Font.DemiBold
    font.letterSpacing: 2.8
    color: LumarokPalette.gold
}
