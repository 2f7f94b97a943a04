import QtQuick
import QtQuick.Layouts
import QtQuick.Controls.Basic as Controls
import QtQuick.Templates as T
import Lumarok.Kit
import Lumarok.Shell

// The main window's update alert: a modal popup over every page, open while the update
// coordinator's `showUpdateAlert` is set and its phase offers a release. "Install" and
// "later" both close it; closing it (also with Escape) clears the flag. It comes up by
// itself (`opensByItself`): it waits while the user types, and its first focus is the alert
// itself, so that no key typed as it opens answers it.
LumarokPopup {
    id: alert
    objectName: "updateAlert"
    // The application's AppUpdateCoordinator (may be null: no alert).
    property var coordinator: null

    readonly property alias viewModel: model

    AppUpdateViewModel {
        id: model
        coordinator: alert.coordinator
        locale: L.locale
    }

    opensByItself: true
    function follow() {
        if (model.alertShown)
            alert.present()
        else
            alert.withdraw()
    }
    Connections {
        target: model
        function onAlertChanged() { alert.follow() }
    }
    Component.onCompleted: follow()
    anchors.centerIn: T.Overlay.overlay
    width: Math.min(420, parent ? parent.width - 40 : 420)
    padding: 22
    // Closed by the user (Escape) while offered; a phase that moved on closes it and leaves
    // the flag as it is.
    onClosed: if (model.alertShown) model.alertDismissed()

    T.Overlay.modal: Rectangle {
        color: Qt.rgba(0, 0, 0, 0.55)
    }

    // The glass on a solid panel: the page must not show through the alert.
    background: Item {
        Rectangle {
            anchors.fill: parent
            radius: 6
            color: LumarokPalette.panelDark
        }
        CrystalGlassBackground {
            anchors.fill: parent
        }
    }

    contentItem: ColumnLayout {
        spacing: 12
        Text {
            objectName: "updateAlertTitle"
            Layout.fillWidth: true
            text: model.alertTitle
            textFormat: Text.PlainText
            font.family: LumarokTextStyle.serifFamily
            font.pixelSize: LumarokTextStyle.title - 2
            font.weight: Font.DemiBold
            color: LumarokPalette.textPrimary
            wrapMode: Text.Wrap
        }
        Text {
            objectName: "updateAlertMessage"
            Layout.fillWidth: true
            text: model.alertMessage
            textFormat: Text.PlainText
            font.pixelSize: LumarokTextStyle.body
            color: LumarokPalette.textSecondary
            wrapMode: Text.Wrap
        }
        Text {
            objectName: "updateAlertNote"
            Layout.fillWidth: true
            visible: model.alertNote !== ""
            text: model.alertNote
            textFormat: Text.PlainText
            font.pixelSize: LumarokTextStyle.caption
            color: LumarokPalette.textSecondary
            wrapMode: Text.Wrap
        }
        RowLayout {
            Layout.topMargin: 6
            Layout.alignment: Qt.AlignRight
            spacing: 10
            LumarokGhostButton {
                objectName: "updateAlertLater"
                text: model.alertLaterTitle
                onClicked: model.alertLater()
            }
            LumarokGoldButton {
                objectName: "updateAlertInstall"
                text: model.alertInstallTitle
                onClicked: model.alertInstall()
            }
        }
    }
}
