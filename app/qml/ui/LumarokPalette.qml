pragma Singleton
import QtQuick

// The named sRGB colours of the main window's look, shared by every screen and the
// overlay widgets. Components are 8-bit values divided by 255; the gold variants are
// the gold colour at a reduced opacity.
QtObject {
    function rgb(red, green, blue) { return Qt.rgba(red / 255, green / 255, blue / 255, 1) }
    function withOpacity(colour, opacity) { return Qt.rgba(colour.r, colour.g, colour.b, opacity) }

    readonly property color gold: rgb(200, 170, 110)
    readonly property color goldLight: rgb(212, 186, 130)
    readonly property color iconAccent: gold
    readonly property color goldHairline: withOpacity(gold, 0.18)
    readonly property color goldBorder: withOpacity(gold, 0.40)
    readonly property color goldGlow: withOpacity(gold, 0.16)
    readonly property color blue: rgb(59, 111, 224)
    readonly property color victoryBlue: rgb(59, 111, 224)
    readonly property color red: rgb(224, 97, 97)
    readonly property color textPrimary: rgb(240, 240, 240)
    readonly property color textSecondary: rgb(138, 138, 154)
    readonly property color textMuted: rgb(99, 99, 122)
    readonly property color background: rgb(8, 8, 26)
    readonly property color backgroundTop: rgb(7, 7, 26)
    readonly property color backgroundBottom: rgb(6, 6, 20)
    readonly property color panel: rgb(18, 18, 42)
    readonly property color glassFill: panel
    readonly property color panelDark: rgb(11, 11, 30)
    readonly property color panelRaised: rgb(24, 24, 56)
    readonly property color ink: rgb(10, 10, 24)
    // Every spinner's colour: clear against the panels, cards and picture placeholders.
    readonly property color spinner: gold

    // Fixed colours of the status symbols (the system's green and orange).
    readonly property color systemGreen: rgb(52, 199, 89)
    readonly property color systemOrange: rgb(255, 149, 0)
}
