import QtQuick
import QtQuick.Templates as T
import Lumarok.Kit

// A single-line text field of the build editor: a dark, rounded frame with a gold border
// that brightens while the field has focus, and a muted placeholder.
T.TextField {
    id: field

    implicitWidth: Math.max(160, placeholder.implicitWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(28, contentHeight + topPadding + bottomPadding)
    leftPadding: 9
    rightPadding: 9
    topPadding: 6
    bottomPadding: 6
    font.pixelSize: LumarokTextStyle.body
    color: LumarokPalette.textPrimary
    selectionColor: LumarokPalette.withOpacity(LumarokPalette.gold, 0.45)
    selectedTextColor: LumarokPalette.textPrimary
    placeholderTextColor: LumarokPalette.textMuted
    verticalAlignment: TextInput.AlignVCenter
    selectByMouse: true

    Text {
        id: placeholder
        x: field.leftPadding
        y: field.topPadding
        width: field.width - field.leftPadding - field.rightPadding
        height: field.height - field.topPadding - field.bottomPadding
        text: field.placeholderText
        font: field.font
        color: field.placeholderTextColor
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
        textFormat: Text.PlainText
        visible: field.length === 0 && !field.preeditText
    }

    LumarokFocusRing {}

    background: Rectangle {
        radius: 6
        color: LumarokPalette.withOpacity(LumarokPalette.panelDark, 0.85)
        border.width: 1
        border.color: field.activeFocus ? LumarokPalette.gold : LumarokPalette.goldBorder
    }
}
