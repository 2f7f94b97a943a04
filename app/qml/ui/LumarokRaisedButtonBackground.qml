import QtQuick

// The raised panel behind the toolbar-icon and header-account buttons: brighter while
// pressed, a brighter border while hovered, faint while disabled.
Rectangle {
    property bool pressed: false
    property bool hovered: false
    radius: 6
    color: LumarokPalette.withOpacity(LumarokPalette.panelRaised, !enabled ? 0.5 : pressed ? 0.95 : 0.75)
    border.width: 1
    border.color: !enabled ? LumarokPalette.goldHairline
                : hovered ? LumarokPalette.withOpacity(LumarokPalette.gold, 0.65) : LumarokPalette.goldBorder
}
