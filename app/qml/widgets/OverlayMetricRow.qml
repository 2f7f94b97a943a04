import QtQuick
import Lumarok.Kit

// One metric cell: the label (already localised) over the value (already formatted). A
// value too long for the width shrinks to 85 % before it is cut. Screen readers read the
// cell as "label: value".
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
        elide: Text.ElideRight
    }
    Text {
        width: root.width
        height: LumarokTextStyle.subheadline + 4
        text: root.value
        textFormat: Text.PlainText
        font.pixelSize: LumarokTextStyle.subheadline
        font.weight: Font.DemiBold
        color: root.valueColor
        fontSizeMode: Text.HorizontalFit
        minimumPixelSize: Math.floor(LumarokTextStyle.subheadline * 0.85)
        elide: Text.ElideRight
        maximumLineCount: 1
    }
}
