import QtQuick
import Lumarok.Kit

// The card of one asynchronous action's status (`uiState`, a LumarokAsyncUIState from
// C++): nothing while idle, a spinner with the loading text, a green-ticked message on
// success, a red message on failure with a retry button when both `retryTitleKey` and
// `retryAction` are given. The card never changes the state; retry only calls the action.
// The messages wrap at `textWidthLimit`: an owner that gives the card less room sets it to
// the room its text has.
Item {
    id: card
    property var uiState
    property string loadingTitleKey
    property string retryTitleKey
    // A function without arguments, or null.
    property var retryAction: null
    property real textWidthLimit: 560

    readonly property int kind: uiState === undefined || uiState === null ? LumarokAsyncUIState.Idle : uiState.kind
    readonly property bool showsRetry: retryTitleKey !== "" && typeof retryAction === "function"

    visible: kind !== LumarokAsyncUIState.Idle
    implicitWidth: visible ? glass.implicitWidth : 0
    implicitHeight: visible ? glass.implicitHeight : 0

    AppGlassCard {
        id: glass
        width: card.width
        height: card.height
        visible: card.visible

        Loader {
            sourceComponent: card.kind === LumarokAsyncUIState.Loading ? loading
                           : card.kind === LumarokAsyncUIState.Success ? success
                           : card.kind === LumarokAsyncUIState.Failed ? failed : null
        }
    }

    Component {
        id: loading
        Row {
            spacing: 10
            LumarokBusyIndicator {
                objectName: "statusCardSpinner"
                anchors.verticalCenter: parent.verticalCenter
                implicitWidth: 20
                implicitHeight: 20
                running: true
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: L.t(card.loadingTitleKey)
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                textFormat: Text.PlainText
                font.pixelSize: LumarokTextStyle.body
                color: LumarokPalette.textSecondary
            }
        }
    }

    Component {
        id: success
        Row {
            spacing: 6
            Image {
                anchors.verticalCenter: parent.verticalCenter
                width: 13
                height: 13
                source: "qrc:/resources/images/checkmark.circle.fill.svg"
                sourceSize: Qt.size(26, 26)
            }
            Text {
                objectName: "statusCardSuccess"
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, card.textWidthLimit - 19)
                text: card.uiState.displayText(L.locale)
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                textFormat: Text.PlainText
                font.pixelSize: LumarokTextStyle.subheadline
                color: LumarokPalette.textSecondary
                wrapMode: Text.Wrap
            }
        }
    }

    Component {
        id: failed
        Column {
            spacing: 8
            Text {
                objectName: "statusCardFailure"
                width: Math.min(implicitWidth, card.textWidthLimit)
                text: card.uiState.displayText(L.locale)
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                textFormat: Text.PlainText
                font.pixelSize: LumarokTextStyle.subheadline
                color: LumarokPalette.red
                wrapMode: Text.Wrap
            }
            LumarokGhostButton {
                objectName: "statusCardRetry"
                visible: card.showsRetry
                text: L.t(card.retryTitleKey)
                onClicked: card.retryAction()
            }
        }
    }
}
