import QtQuick

// The mark of the control that has the keyboard focus: a 2 px ring in the light gold, 3 px
// outside the control's edge (`outset`; a negative one draws it inside, for a row in a
// list that clips), its corners following the control's (`controlRadius`). Put
// it into the control (it fills its parent, `control`). It shows while the control got
// the focus by keys (`visualFocus`: Tab, Shift+Tab, a shortcut), not after a click; a
// control without `visualFocus` (a text field) shows it while it has the active focus,
// as its caret does. An owner may bind `shown` itself.
Rectangle {
    id: ring
    property Item control: parent
    property real controlRadius: 6
    property real outset: 3
    property bool shown: control ? (control.visualFocus !== undefined ? control.visualFocus : control.activeFocus) : false

    objectName: "focusRing"
    anchors.fill: control
    anchors.margins: -outset
    radius: Math.max(0, controlRadius + outset - 1)
    color: "transparent"
    border.width: 2
    border.color: LumarokPalette.goldLight
    visible: shown
}
