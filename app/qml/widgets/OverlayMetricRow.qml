import QtQuick
import Lumarok.Kit

// One metric cell: the label (already localised) over the value (already formatted); with
// `besideWhenFits`, where both fit on one line at their full size, the label at the left
// of that line and the value at its right (else the value at the right under the label).
// A label too long for the width wraps; a value shrinks to 85 % and only then wraps at its
// spaces, so nothing is cut (the cards give their values room enough to stay on one line).
// Screen readers read the cell as "label: value".
Item {
    id: root
    property string label
    property string value
    property color valueColor: LumarokPalette.textPrimary
    property bool besideWhenFits: false

    // The width the label and the value take on one line at their full size.
    readonly property real labelWidth: Math.ceil(labelMetrics.advanceWidth) + 1
    readonly property real valueWidth: Math.ceil(valueMetrics.advanceWidth) + 1
    readonly property bool beside: besideWhenFits && labelWidth + 8 + valueWidth <= width

    implicitHeight: beside ? Math.max(labelText.height, valueText.height)
                           : labelText.height + 4 + valueText.height
    Accessible.role: Accessible.StaticText
    Accessible.name: label + ": " + value

    TextMetrics {
        id: labelMetrics
        font: labelText.font
        text: root.label
    }
    TextMetrics {
        id: valueMetrics
        font: valueText.font
        text: root.value
    }

    Text {
        id: labelText
        y: root.beside ? (root.height - height) / 2 : 0
        width: root.beside ? root.labelWidth : root.width
        text: root.label
        textFormat: Text.PlainText
        font.pixelSize: LumarokTextStyle.caption
        color: LumarokPalette.textSecondary
        wrapMode: Text.WordWrap
    }
    Text {
        id: valueText
        x: root.width - width
        y: root.beside ? (root.height - height) / 2 : labelText.height + 4
        width: root.beside ? root.valueWidth : root.width
        text: root.value
        textFormat: Text.PlainText
        font.pixelSize: LumarokTextStyle.subheadline
        font.weight: Font.DemiBold
        color: root.valueColor
        // With `besideWhenFits` the values keep to the right, also under their labels.
        horizontalAlignment: root.besideWhenFits ? Text.AlignRight : Text.AlignLeft
        fontSizeMode: Text.HorizontalFit
        minimumPixelSize: Math.floor(LumarokTextStyle.subheadline * 0.85)
        // Wrapping only where the value is too wide at its least size: a wrapping text
        // keeps the height of its lines at the full size.
        wrapMode: root.valueWidth * minimumPixelSize / LumarokTextStyle.subheadline <= width
            ? Text.NoWrap : Text.WordWrap
    }
}
