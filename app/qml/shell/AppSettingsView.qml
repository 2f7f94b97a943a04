import QtQuick
import QtQuick.Layouts
import Lumarok.Kit

// The application settings page: the language section, the champion-select section and,
// with an update coordinator, the update section.
LumarokFeaturePage {
    id: appSettings
    objectName: "appSettingsPage"
    // The application's AppUpdateCoordinator (null: no update section).
    property var updateCoordinator: null
    titleKey: "settings.app.title"
    subtitleKey: "settings.app.subtitle"
    ornamentStyle: CrystalOrnamentView.Muted
    scrolls: true

    ColumnLayout {
        width: parent.width
        spacing: 20

        AppLanguageSettingsSection {}
        ChampSelectSettingsSection {}
        Loader {
            Layout.fillWidth: true
            active: appSettings.updateCoordinator !== null
            sourceComponent: AppUpdateSettingsSection {
                coordinator: appSettings.updateCoordinator
            }
        }
    }
}
