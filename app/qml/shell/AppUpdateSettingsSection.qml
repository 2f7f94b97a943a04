import QtQuick
import QtQuick.Layouts
import Lumarok.Kit
import Lumarok.Shell

// The updates section of the application settings page: the installed version, the
// update coordinator's phase in words, the check (which never raises the main window's
// alert) and, while a release is offered, its installation. It keeps no state: what it
// shows follows the coordinator's phase and the language.
SettingsGroup {
    id: section
    objectName: "appUpdateSection"
    titleKey: "settings.updates.title"
    // The application's AppUpdateCoordinator.
    required property var coordinator

    readonly property alias viewModel: model

    AppUpdateViewModel {
        id: model
        coordinator: section.coordinator
        locale: L.locale
    }

    RowLayout {
        Layout.fillWidth: true
        LocalizedText {
            key: "settings.updates.installed"
            font.pixelSize: LumarokTextStyle.subheadline
            color: LumarokPalette.textSecondary
        }
        Item { Layout.fillWidth: true }
        Text {
            objectName: "installedVersion"
            text: model.currentVersionText
            textFormat: Text.PlainText
            font.family: "monospace"
            font.pixelSize: LumarokTextStyle.caption
            color: LumarokPalette.textPrimary
        }
    }

    // Aligned at the top: the install button that comes beside the check moves it nowhere.
    RowLayout {
        spacing: 12
        LumarokGhostButton {
            objectName: "checkUpdatesButton"
            Layout.alignment: Qt.AlignTop
            text: L.t("settings.updates.action.check")
            enabled: model.checkEnabled
            onClicked: model.check()
        }
        LumarokGoldButton {
            objectName: "installUpdateButton"
            Layout.alignment: Qt.AlignTop
            visible: model.installShown
            text: model.installTitle
            onClicked: model.install()
        }
    }

    // The check's phase and its outcome stand below the buttons, so that a line coming
    // with a click pushes neither button away from the pointer.
    ColumnLayout {
        Layout.fillWidth: true
        visible: model.statusStyle !== "none"
        spacing: 4
        Text {
            objectName: "updateStatus"
            Layout.fillWidth: true
            text: model.statusText
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            textFormat: Text.PlainText
            font.pixelSize: LumarokTextStyle.caption
            font.weight: model.statusStyle === "available" ? Font.Medium : Font.Normal
            color: model.statusStyle === "accent" ? LumarokPalette.gold
                 : model.statusStyle === "available" ? LumarokPalette.textPrimary
                 : model.statusStyle === "error" ? LumarokPalette.red
                 : LumarokPalette.textSecondary
            wrapMode: Text.Wrap
        }
        Text {
            objectName: "updateReleaseNotes"
            Layout.fillWidth: true
            visible: model.releaseNotes !== ""
            text: model.releaseNotes
            textFormat: Text.PlainText
            font.pixelSize: LumarokTextStyle.caption
            color: LumarokPalette.textSecondary
            wrapMode: Text.Wrap
        }
    }

    LocalizedText {
        Layout.fillWidth: true
        key: "settings.updates.hint"
        font.pixelSize: LumarokTextStyle.caption
        color: LumarokPalette.textSecondary
        wrapMode: Text.Wrap
    }
}
