import QtQuick
import QtQuick.Templates as T
import Lumarok.Kit

// The chevron with which the user shows or hides the main window's sidebar. The shell
// owns the visibility: it passes it in as `isSidebarVisible` and toggles it in
// `onClicked`. The whole 24 x 24 square takes the click; the hint (tooltip and
// accessible name) says what a click does.
T.Button {
    id: control
    property bool isSidebarVisible: true

    readonly property string helpKey: isSidebarVisible ? "shell.sidebar.toggle.hide" : "shell.sidebar.toggle.show"
    readonly property string helpText: L.t(helpKey)

    implicitWidth: 24
    implicitHeight: 24
    padding: 0
    hoverEnabled: true
    // Return presses the focused button, as Space does.
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()
    // Every press acts: the same press again within a double click's time does nothing.
    onClicked: LumarokPressRule.acted(control)

    LumarokFocusRing {}

    Accessible.name: helpText
    LumarokToolTip {
        text: control.helpText
        visible: control.hovered
    }

    contentItem: Item {
        LumarokChevron {
            objectName: "sidebarToggleChevron"
            anchors.centerIn: parent
            width: 7
            height: 12
            pointsLeft: control.isSidebarVisible
            color: LumarokPalette.withOpacity(LumarokPalette.gold, 0.9)
        }
    }

    // Clear, but it makes the whole square the hit area.
    background: Item {
        implicitWidth: 24
        implicitHeight: 24
    }
}
