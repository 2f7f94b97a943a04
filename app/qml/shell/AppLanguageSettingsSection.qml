import QtQuick
import QtQuick.Layouts
import Lumarok.Kit

// The language section: the choice of automatic, German or English (labels in the
// resolved language), the locale in effect and the hint. A choice sets the language, its
// locale and the stored preference, every time, also when it repeats the current one. A
// language that could not be stored says so.
SettingsGroup {
    objectName: "languageSection"
    titleKey: "settings.app.language.title"

    RowLayout {
        Layout.fillWidth: true
        spacing: 8
        LocalizedText {
            Layout.alignment: Qt.AlignVCenter
            key: "settings.app.language.title"
            font.pixelSize: LumarokTextStyle.subheadline
            color: LumarokPalette.textSecondary
        }
        Item { Layout.fillWidth: true }
        LumarokTabPicker {
            objectName: "languagePicker"
            Layout.alignment: Qt.AlignVCenter
            Layout.preferredHeight: implicitHeight
            options: ["automatic", "german", "english"]
            selection: localeManager.language
            title: function(option) { return L.t("settings.app.language." + option) }
            onActivated: option => localeManager.chooseLanguage(option)
        }
    }
    RowLayout {
        Layout.fillWidth: true
        spacing: 8
        LocalizedText {
            key: "settings.app.language.current"
            font.pixelSize: LumarokTextStyle.caption
            color: LumarokPalette.textSecondary
        }
        Item { Layout.fillWidth: true }
        Text {
            objectName: "currentLocale"
            text: localeManager.resolvedLocale
            textFormat: Text.PlainText
            font.family: "monospace"
            font.pixelSize: LumarokTextStyle.caption
            color: LumarokPalette.textPrimary
        }
    }
    // The page is built anew in the chosen language right after the choice: the line
    // comes into view in the new page.
    SettingsErrorLine {
        objectName: "languageSaveError"
        text: localeManager.languageSaveFailed ? L.t("settings.app.language.error.save_failed") : ""
    }
    LocalizedText {
        Layout.fillWidth: true
        key: "settings.app.language.hint"
        font.pixelSize: LumarokTextStyle.caption
        color: LumarokPalette.textSecondary
        wrapMode: Text.Wrap
    }
}
