import QtQuick
import Lumarok.Kit

// The disclosure's chevron: pointing right while collapsed, down while expanded.
Text {
    property bool expanded: false
    text: "\u203A"
    textFormat: Text.PlainText
    font.pixelSize: 16
    font.bold: true
    color: LumarokPalette.gold
    rotation: expanded ? 90 : 0
    Behavior on rotation { NumberAnimation { duration: 150 } }
}
