import QtQuick
import Lumarok.Kit

// One metric cell: the label (already localised) over the value (already formatted). A
// label too long for the width wraps; a value shrinks to 85 % and then wraps at its spaces
// (a comparison "12/10/13 / 10/12/4" breaks at " / "), so nothing is cut. Screen readers
// read the cell as "label: value".
Column {
    id: root
    property string label
    property string value
    property color valueColor: LumarokPalette.textPrimary

    spacing: 4
    Accessible.role: Accessible.StaticText
    Accessible.name: label + ": " + value

    Text {
        width: root.width
        text: root.label
        textFormat: Text.PlainText
        font.pixelSize: LumarokTextStyle.caption
        color: LumarokPalette.textSecondary
        wrapMode: Text.WordWrap
    }
    Text {
        width: root.width
        text: root.value
        textFormat: Text.PlainText
        font.pixelSize: LumarokTextStyle.subheadline
        font.weight: Font.DemiBold
        color: root.valueColor
        fontSizeMode: Text.HorizontalFit
        minimumPixelSize: Math.floor(LumarokTextStyle.subheadline * 0.85)
        wrapMode: Text.WordWrap
    }
}
