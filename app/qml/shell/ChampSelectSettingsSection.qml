import QtQuick
import QtQuick.Layouts
import Lumarok.Kit
import Lumarok.Shell

// The champion-select section: the switch that applies builds by themselves. Its
// position comes from the stored preferences when the section is made; a change that
// could not be saved says so below it.
SettingsGroup {
    objectName: "champSelectSection"
    titleKey: "settings.champ_select.title"

    ChampSelectSettings {
        id: settings
    }

    SettingsToggleRow {
        objectName: "autoApplyToggle"
        icon: "data:image/svg+xml;utf8,<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 16 16'><g fill='none' stroke='black' stroke-width='1.5' stroke-linecap='round'><path d='M2 14 9.5 6.5'/><path d='M11.5 1.5v4M9.5 3.5h4M14 8v2.4M12.8 9.2h2.4M5 1.6v2.4M3.8 2.8h2.4'/></g></svg>"
        titleKey: "settings.champ_select.auto_apply.title"
        subtitleKey: "settings.champ_select.auto_apply.subtitle"
        isOn: settings.autoApplyEnabled
        onToggled: isOn => settings.autoApplyEnabled = isOn
    }
    SettingsErrorLine {
        objectName: "autoApplySaveError"
        text: settings.saveFailed ? L.t("settings.champ_select.error.save_failed") : ""
    }
}
