import QtQuick

// The mark of the control that has the keyboard focus: a 2 px ring in the light gold, 3 px
// outside the control's edge (`outset`; a negative one draws it inside, for a row in a
// list that clips), its corners following the control's (`controlRadius`). Put
// it into the control (it fills its parent, `control`). It shows while the control got
// the focus by keys (`visualFocus`: Tab, Shift+Tab, a shortcut), not after a click, and
// also when that focus comes back to it by other means than the pointer (a popup or menu
// closed, its work ended and it is enabled again, its window came back): `keyed` tells
// how the control last got the focus, by keys or by the pointer. A control without
// `visualFocus` (a text field) shows it while it has the active focus, as its caret does.
// An owner may bind `shown` itself.
Rectangle {
    id: ring
    property Item control: parent
    property real controlRadius: 6
    property real outset: 3
    property bool keyed: false
    property bool shown: !control ? false
        : control.visualFocus === undefined ? control.activeFocus
        : control.visualFocus || (control.activeFocus && ring.keyed && control.focusReason !== Qt.MouseFocusReason)

    Connections {
        target: ring.control
        ignoreUnknownSignals: true
        function onActiveFocusChanged() {
            if (!ring.control.activeFocus)
                return
            if (ring.control.visualFocus === true)
                ring.keyed = true
            else if (ring.control.focusReason === Qt.MouseFocusReason)
                ring.keyed = false
        }
        function onVisualFocusChanged() {
            if (ring.control.visualFocus === true)
                ring.keyed = true
        }
    }

    objectName: "focusRing"
    anchors.fill: control
    anchors.margins: -outset
    radius: Math.max(0, controlRadius + outset - 1)
    color: "transparent"
    border.width: 2
    border.color: LumarokPalette.goldLight
    visible: shown
}
