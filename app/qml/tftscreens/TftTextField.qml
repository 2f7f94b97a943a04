import QtQuick
import QtQuick.Controls.Basic as Controls
import Lumarok.Kit

// A single-line text field in the screens' dark look: off-white text on a dark panel
// with a gold hairline that turns gold while it has the focus.
Controls.TextField {
    id: field
    implicitHeight: 34
    leftPadding: 10
    rightPadding: 10
    color: LumarokPalette.textPrimary
    placeholderTextColor: LumarokPalette.textSecondary
    selectionColor: LumarokPalette.withOpacity(LumarokPalette.gold, 0.45)
    selectedTextColor: LumarokPalette.textPrimary
    font.pixelSize: LumarokTextStyle.body
    opacity: enabled ? 1 : 0.5
    LumarokFocusRing {}

    background: Rectangle {
        radius: 6
        color: LumarokPalette.withOpacity(LumarokPalette.background, 0.7)
        border.width: 1
        border.color: field.activeFocus ? LumarokPalette.goldBorder : LumarokPalette.goldHairline
    }
}
