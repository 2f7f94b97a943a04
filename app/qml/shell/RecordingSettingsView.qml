import QtQuick
import QtQuick.Layouts
import Lumarok.Kit
import Lumarok.Shell
import "qrc:/qml/widgets"

// The recording page: whether recording is enabled and running, the last saved movie, the
// last error and whether the running recording gets frames, the start and stop hot keys,
// and start and stop by hand. The switch and the capture buttons edit the page's working
// copy of the settings (RecordingSettingsViewModel); the switch and "apply" hand the
// whole copy to the recording coordinator.
LumarokFeaturePage {
    id: page
    objectName: "recordingSettingsPage"
    // The application's RecordingCoordinator.
    required property var coordinator
    // The application's OverlayCoordinator (may be null): the recording keys may not take
    // its combinations.
    property var overlayCoordinator: null

    readonly property alias viewModel: model

    titleKey: "settings.recording.title"
    subtitleKey: "settings.recording.subtitle"
    ornamentStyle: CrystalOrnamentView.Muted
    scrolls: true

    RecordingSettingsViewModel {
        id: model
        coordinator: page.coordinator
        overlayCoordinator: page.overlayCoordinator
        locale: L.locale
    }

    component Hint: Text {
        Layout.fillWidth: true
        textFormat: Text.PlainText
        font.pixelSize: LumarokTextStyle.caption
        color: LumarokPalette.textSecondary
        wrapMode: Text.Wrap
    }
    component HotkeyRow: RowLayout {
        id: hotkeyRow
        property string labelKey
        property string buttonName
        property int keyCode
        property double modifiers
        signal recorded(int keyCode, double modifiers)
        Layout.fillWidth: true
        Text {
            text: L.t(hotkeyRow.labelKey)
            textFormat: Text.PlainText
            font.pixelSize: LumarokTextStyle.subheadline
            color: LumarokPalette.textSecondary
        }
        Item { Layout.fillWidth: true }
        HotkeyCaptureButton {
            objectName: hotkeyRow.buttonName
            keyCode: hotkeyRow.keyCode
            modifiers: hotkeyRow.modifiers
            // Taken from every program: a key that types or moves is refused, and the
            // model's notice says it needs a modifier.
            refusesTypingKeys: true
            onRecorded: (keyCode, modifiers) => hotkeyRow.recorded(keyCode, modifiers)
            onRefused: (keyCode, modifiers) => hotkeyRow.recorded(keyCode, modifiers)
        }
    }

    ColumnLayout {
        width: parent.width
        spacing: 20

        Row {
            spacing: 10
            SettingsStatusPill {
                objectName: "recordingEnabledPill"
                titleText: L.t(model.isEnabled ? "settings.recording.enabled.title" : "settings.recording.status.idle")
                isActive: model.isEnabled
            }
            SettingsStatusPill {
                objectName: "recordingRunningPill"
                titleText: L.t(page.coordinator.isRecording ? "settings.recording.status.active" : "settings.recording.status.idle")
                isActive: page.coordinator.isRecording
            }
        }

        SettingsGroup {
            titleKey: "settings.recording.status.title"
            SettingsToggleRow {
                objectName: "recordingEnabledToggle"
                icon: "qrc:/resources/images/record.circle.svg"
                titleKey: "settings.recording.enabled.title"
                subtitleKey: "settings.recording.enabled.subtitle"
                isOn: model.isEnabled
                onToggled: isOn => model.setEnabled(isOn)
            }
            // The switch's change could not be stored.
            SettingsErrorLine {
                objectName: "recordingSettingsErrorLine"
                text: model.settingsErrorAtApply ? "" : model.settingsErrorText
            }
        }

        // Start and stop stand above every line that comes and goes, so that none of them
        // moves the buttons, and within the window at its least size.
        SettingsGroup {
            titleKey: "settings.recording.manual.title"
            RowLayout {
                spacing: 10
                LumarokGoldButton {
                    objectName: "startRecordingButton"
                    text: L.t("settings.recording.action.start")
                    enabled: model.canStart
                    onClicked: model.start()
                }
                LumarokGhostButton {
                    objectName: "stopRecordingButton"
                    text: L.t("settings.recording.action.stop")
                    enabled: model.canStop
                    onClicked: model.stop()
                }
            }
            // The running recording gets no frames; it goes on.
            Hint {
                objectName: "recordingCapturesFailingLine"
                visible: page.coordinator.capturesFailing
                text: L.t("settings.recording.capture_failing")
                font.weight: Font.DemiBold
                color: LumarokPalette.systemOrange
            }
            // The last start or stop failed.
            SettingsErrorLine {
                objectName: "recordingErrorLine"
                text: model.errorText
            }
            RowLayout {
                objectName: "lastSavedRow"
                visible: model.lastSavedFileName !== ""
                spacing: 8
                OverlaySymbol {
                    name: "film"
                    size: 12
                    color: LumarokPalette.textSecondary
                }
                Text {
                    Layout.fillWidth: true
                    text: L.format("settings.recording.last_saved", [model.lastSavedFileName])
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    textFormat: Text.PlainText
                    font.pixelSize: LumarokTextStyle.caption
                    color: LumarokPalette.textSecondary
                    elide: Text.ElideMiddle
                }
            }
            // Movies that an earlier run could not finish (a kill, a crash), kept at this start.
            Hint {
                objectName: "recordingKeptLine"
                visible: page.coordinator.keptRecordings.length > 0
                text: L.format(page.coordinator.keptRecordings.length > 1 ? "settings.recording.kept_leftovers_other"
                                                                          : "settings.recording.kept_leftovers",
                               [page.coordinator.keptRecordings.join(", ")])
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            // Of those, one whose end does not play or could not be read, and one that
            // could not be finished and stays, with the reason (the folder's name where the
            // folder refused).
            Repeater {
                model: page.coordinator.leftoverNotices
                Hint {
                    required property var modelData
                    objectName: "recordingLeftoverNotice"
                    text: L.format(modelData.key, [modelData.file, modelData.folder])
                    font.weight: Font.DemiBold
                    color: LumarokPalette.systemOrange
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
            }
            Hint {
                text: L.t("settings.recording.manual.hint")
            }
        }

        SettingsGroup {
            titleKey: "settings.recording.hotkeys.title"
            HotkeyRow {
                labelKey: "settings.recording.hotkeys.start"
                buttonName: "startHotkeyButton"
                keyCode: model.startKeyCode
                modifiers: model.startModifiers
                onRecorded: (keyCode, modifiers) => model.recordStartHotkey(keyCode, modifiers)
            }
            HotkeyRow {
                labelKey: "settings.recording.hotkeys.stop"
                buttonName: "stopHotkeyButton"
                keyCode: model.stopKeyCode
                modifiers: model.stopModifiers
                onRecorded: (keyCode, modifiers) => model.recordStopHotkey(keyCode, modifiers)
            }
            Hint {
                objectName: "recordingHotkeyWarning"
                visible: model.hotkeyWarning !== ""
                text: model.hotkeyWarning
                font.weight: Font.DemiBold
                color: LumarokPalette.red
            }
            Hint {
                text: L.t("settings.recording.hotkeys.hint")
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: 12
                LumarokGoldButton {
                    objectName: "applyRecordingHotkeysButton"
                    text: L.t("settings.recording.hotkeys.apply")
                    onClicked: model.apply()
                }
                // A refused capture, or the confirmation of "apply".
                Hint {
                    objectName: "recordingHotkeyNotice"
                    visible: model.hotkeyNotice !== ""
                    text: model.hotkeyNotice
                    font.weight: model.hotkeyNoticeIsError ? Font.DemiBold : Font.Normal
                    color: model.hotkeyNoticeIsError ? LumarokPalette.red : LumarokPalette.systemGreen
                }
            }
            // "Apply" could not store the settings.
            SettingsErrorLine {
                objectName: "recordingApplyErrorLine"
                text: model.settingsErrorAtApply ? model.settingsErrorText : ""
            }
        }
    }
}
