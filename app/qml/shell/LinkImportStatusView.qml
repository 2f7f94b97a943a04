import QtQuick
import Lumarok.Kit

// The TFT import's status over every page of the shell (the kit's status card over the
// coordinator's `importState`), so the outcome of an opened link is seen wherever the user
// is. Dismissing hides it until the coordinator reports a status again, also one equal to
// the status dismissed (the same link refused twice). The card is at most `maximumWidth`
// wide; its texts wrap inside it.
Item {
    id: view
    // The application's TftCompImportCoordinator, or null.
    property var coordinator: null
    property bool dismissed: false
    property real maximumWidth: 520

    readonly property bool showsStatus: coordinator !== null && coordinator.importState.kind !== LumarokAsyncUIState.Idle
                                        && !dismissed
    visible: showsStatus
    implicitWidth: frame.implicitWidth
    implicitHeight: frame.implicitHeight

    Connections {
        target: view.coordinator
        function onImportStateReported() { view.dismissed = false }
    }

    AppGlassCard {
        id: frame
        width: implicitWidth
        height: implicitHeight

        Column {
            spacing: 10

            Item {
                width: Math.max(statusCard.width, heading.implicitWidth + dismissButton.implicitWidth + 24)
                height: Math.max(heading.implicitHeight, dismissButton.implicitHeight)
                LumarokEyebrowLabel {
                    id: heading
                    anchors.verticalCenter: parent.verticalCenter
                    caption: L.t("shell.link_import.title")
                }
                LumarokGhostButton {
                    id: dismissButton
                    objectName: "linkImportDismiss"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    text: L.t("shell.link_import.dismiss")
                    onClicked: view.dismissed = true
                }
            }
            LumarokAsyncStatusCard {
                id: statusCard
                objectName: "linkImportStatusCard"
                width: Math.min(implicitWidth, view.maximumWidth - 32)
                height: implicitHeight
                // Inside the frame's and the card's own padding.
                textWidthLimit: view.maximumWidth - 64
                uiState: view.coordinator ? view.coordinator.importState : null
                loadingTitleKey: "shell.link_import.loading"
            }
        }
    }
}
