import QtQuick
import QtQuick.Layouts
import Lumarok.Kit

// The application settings page: the language section and the champion-select section.
LumarokFeaturePage {
    objectName: "appSettingsPage"
    titleKey: "settings.app.title"
    subtitleKey: "settings.app.subtitle"
    ornamentStyle: CrystalOrnamentView.Muted
    scrolls: true

    ColumnLayout {
        width: parent.width
        spacing: 20

        AppLanguageSettingsSection {}
        ChampSelectSettingsSection {}
    }
}
