import QtQuick
import Lumarok.Kit

// The outcome of a link the system opened (the kit's status card over the coordinator's
// `linkImportState`; a save's upload or a set's activation never shows here). The shell
// places it below the page, where it covers nothing. Dismissing it, or a change of page
// once the import has ended, hides it until the coordinator reports an opened link again,
// also with the outcome hidden (the same link refused twice). The card is at most
// `maximumWidth` wide; its texts wrap inside it.
Item {
    id: view
    // The application's TftCompImportCoordinator, or null.
    property var coordinator: null
    property bool dismissed: false
    property real maximumWidth: 520

    readonly property bool importing: coordinator !== null && coordinator.linkImportState.kind === LumarokAsyncUIState.Loading
    readonly property bool showsStatus: coordinator !== null && coordinator.linkImportState.kind !== LumarokAsyncUIState.Idle
                                        && !dismissed
    visible: showsStatus
    implicitWidth: frame.implicitWidth
    implicitHeight: frame.implicitHeight

    // The user went to another page: an ended import's outcome stays behind.
    function pageChanged() {
        if (!importing)
            dismissed = true
    }

    Connections {
        target: view.coordinator
        function onLinkImportStateReported() { view.dismissed = false }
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
                uiState: view.coordinator ? view.coordinator.linkImportState : null
                loadingTitleKey: "shell.link_import.loading"
            }
        }
    }
}
