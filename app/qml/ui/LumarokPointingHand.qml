import QtQuick

// The pointing hand over a control that a click presses, the arrow while the control is
// disabled. It takes no press and no hover: the control keeps its own (`hovered` lights it
// up, the left button presses it). A pointer handler in its place (a HoverHandler) would
// make a T.Button or T.AbstractButton take a press of any mouse button as a click; this
// area leaves the control's own accepted buttons, the left one, as they are. The kit's
// gold, ghost, toolbar-icon and header-account buttons hold one; a control of a page that
// shows the hand holds one too:
//     T.AbstractButton { ... LumarokPointingHand {} }
// The presses of another button that act are listed in app/ui/LumarokPressRule.h.
MouseArea {
    anchors.fill: parent
    acceptedButtons: Qt.NoButton
    cursorShape: parent && parent.enabled ? Qt.PointingHandCursor : Qt.ArrowCursor
}
