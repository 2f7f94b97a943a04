import QtQuick
import QtQuick.Layouts

// A settings line of a label (leading, secondary colour) and a value (trailing,
// semibold, in `valueColor`); both already in display form. A value too long for the
// line is cut at its end; the label keeps its place.
RowLayout {
    id: row
    property string label
    property string value
    property color valueColor: LumarokPalette.textPrimary

    Layout.fillWidth: true
    spacing: 8

    Text {
        objectName: "statusRowLabel"
        text: row.label
        textFormat: Text.PlainText
        font.pixelSize: LumarokTextStyle.subheadline
        color: LumarokPalette.textSecondary
    }

    Text {
        objectName: "statusRowValue"
        Layout.fillWidth: true
        text: row.value
        textFormat: Text.PlainText
        font.pixelSize: LumarokTextStyle.subheadline
        font.weight: Font.DemiBold
        color: row.valueColor
        horizontalAlignment: Text.AlignRight
        elide: Text.ElideRight
    }
}
