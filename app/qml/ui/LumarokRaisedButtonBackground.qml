import QtQuick

// The raised panel behind the toolbar-icon and header-account buttons.
Rectangle {
    property bool pressed: false
    radius: 6
    color: LumarokPalette.withOpacity(LumarokPalette.panelRaised, pressed ? 0.95 : 0.75)
    border.width: 1
    border.color: LumarokPalette.goldBorder
}
