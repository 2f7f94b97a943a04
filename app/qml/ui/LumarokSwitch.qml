import QtQuick
import QtQuick.Templates as T
import Lumarok.Kit

// The kit's on/off switch: a 34 x 20 capsule, gold when on, with a light knob that
// slides over in 0.15 s. Space or Return turns the focused switch over.
T.Switch {
    id: control

    implicitWidth: 34
    implicitHeight: 20
    padding: 0

    Keys.onReturnPressed: { toggle(); toggled() }
    Keys.onEnterPressed: { toggle(); toggled() }
    // Every turn acts: the same press again within a double click's time does nothing.
    onToggled: LumarokPressRule.acted(control)

    LumarokFocusRing {
        controlRadius: control.height / 2
    }

    indicator: Rectangle {
        width: control.width
        height: control.height
        radius: height / 2
        color: control.checked ? LumarokPalette.gold : LumarokPalette.withOpacity(LumarokPalette.panelDark, 0.9)
        border.width: 1
        border.color: control.checked ? Qt.rgba(231 / 255, 209 / 255, 153 / 255, 0.85) : LumarokPalette.goldBorder
        Behavior on color { ColorAnimation { duration: 150 } }

        Rectangle {
            width: parent.height - 4
            height: width
            radius: width / 2
            y: 2
            x: control.checked ? parent.width - width - 2 : 2
            color: control.checked ? LumarokPalette.textPrimary : LumarokPalette.textSecondary
            Behavior on x { NumberAnimation { duration: 150; easing.type: Easing.InOutQuad } }
        }
    }

    contentItem: Item {}
}
