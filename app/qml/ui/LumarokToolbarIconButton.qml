import QtQuick
import QtQuick.Templates as T
import Qt5Compat.GraphicalEffects
import Lumarok.Kit

// A fixed 34 x 30 button for a symbol: the symbol image (`symbol`, tinted gold) or, when
// there is none, the text in gold. It shrinks to 97 % while pressed; its border
// brightens under the pointing hand. Disabled, the symbol and the panel fade, with no
// hover and the arrow pointer.
T.Button {
    id: control
    // A bundled symbol image (SVG), drawn in gold at 14 px.
    property url symbol

    font.pixelSize: 14
    font.weight: Font.DemiBold
    padding: 0
    implicitWidth: 34
    implicitHeight: 30
    scale: down ? 0.97 : 1.0
    hoverEnabled: enabled

    contentItem: Item {
        // Dimmed as a whole: a translucent overlay colour would let the symbol's own
        // colour through.
        opacity: control.enabled ? 1 : 0.6
        Image {
            id: symbolImage
            anchors.centerIn: parent
            width: 14
            height: 14
            source: control.symbol
            sourceSize: Qt.size(28, 28)
            fillMode: Image.PreserveAspectFit
            visible: false
        }
        ColorOverlay {
            anchors.fill: symbolImage
            source: symbolImage
            color: LumarokPalette.gold
            visible: control.symbol.toString() !== ""
        }
        Text {
            anchors.centerIn: parent
            visible: control.symbol.toString() === ""
            text: control.text
            font: control.font
            color: LumarokPalette.gold
            textFormat: Text.PlainText
        }
    }

    LumarokPointingHand {}
    // Return presses the focused button, as Space does.
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()
    // Every press acts: the same press again within a double click's time does nothing.
    onClicked: LumarokPressRule.acted(control)

    LumarokFocusRing {}

    background: LumarokRaisedButtonBackground {
        implicitWidth: 34
        implicitHeight: 30
        pressed: control.down
        hovered: control.hovered
    }
}
