import QtQuick
import QtQuick.Controls.Basic as Controls

// The kit's spinner: the Basic style's busy indicator in the kit's spinner colour, which
// stands out on every panel, card and picture placeholder, drawn at the size it is given
// (no padding of the style's, which would leave a dot of a small spinner).
Controls.BusyIndicator {
    padding: 0
    palette.dark: LumarokPalette.spinner
}
