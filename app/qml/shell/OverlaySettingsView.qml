import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Lumarok.Kit
import Lumarok.Shell
import "qrc:/qml/widgets"

// The overlay page: the overlay's state, its start in either display mode, edit mode,
// hiding and the layout reset, auto-start, the widgets' switches, jungle vision, the
// transparency and the two hot keys. Everything goes at once to the overlay coordinator
// (through the page's OverlaySettingsViewModel), the preferences or the hub; what could
// not be stored is said in the group of the control that asked for it.
LumarokFeaturePage {
    id: page
    objectName: "overlaySettingsPage"
    // The application's OverlayCoordinator and PermissionStatusMonitor (may be null).
    // Null for a moment at quit: the coordinator goes before the window that shows it.
    required property var coordinator
    property var permissionMonitor: null
    // The application's RecordingCoordinator (may be null): the overlay's keys may not
    // take its combinations.
    property var recordingCoordinator: null

    readonly property alias viewModel: model

    titleKey: "settings.overlay.title"
    subtitleKey: "settings.overlay.subtitle"
    ornamentStyle: CrystalOrnamentView.Muted
    scrolls: true

    OverlaySettingsViewModel {
        id: model
        coordinator: page.coordinator
        permissionMonitor: page.permissionMonitor
        recordingCoordinator: page.recordingCoordinator
        locale: L.locale
    }

    component Hint: Text {
        Layout.fillWidth: true
        textFormat: Text.PlainText
        font.pixelSize: LumarokTextStyle.caption
        color: LumarokPalette.textSecondary
        wrapMode: Text.Wrap
    }
    component Warning: Hint {
        font.weight: Font.DemiBold
        color: LumarokPalette.red
    }
    component Label: Text {
        textFormat: Text.PlainText
        font.pixelSize: LumarokTextStyle.subheadline
        color: LumarokPalette.textSecondary
    }
    // A note: a symbol beside a hint that wraps.
    component NoteRow: RowLayout {
        id: note
        property string symbol
        property color symbolColor: LumarokPalette.textSecondary
        property string key
        Layout.fillWidth: true
        spacing: 0
        Item {
            Layout.preferredWidth: 24
            Layout.alignment: Qt.AlignTop
            implicitHeight: 16
            OverlaySymbol {
                name: note.symbol
                size: 14
                color: note.symbolColor
            }
        }
        Hint {
            text: L.t(note.key)
            Layout.alignment: Qt.AlignTop
        }
    }

    ColumnLayout {
        width: parent.width
        spacing: 20

        // Status.
        Row {
            spacing: 10
            SettingsStatusPill {
                objectName: "overlayVisiblePill"
                titleText: L.t((page.coordinator?.isOverlayVisible ?? false) ? "app.control.status.active" : "app.control.status.inactive")
                isActive: (page.coordinator?.isOverlayVisible ?? false)
            }
            SettingsStatusPill {
                objectName: "overlayModePill"
                titleText: L.t(page.coordinator?.interactionMode === "edit" ? "app.control.status.edit" : "app.control.status.play")
                isActive: page.coordinator?.interactionMode === "edit"
            }
            SettingsStatusPill {
                objectName: "overlayGamePill"
                titleText: L.t((page.coordinator?.isGameRunning ?? false) ? "app.control.status.detected" : "app.control.status.not_detected")
                isActive: (page.coordinator?.isGameRunning ?? false)
            }
        }
        // A stored layout was found damaged (until the layout is stored again).
        SettingsErrorLine {
            objectName: "overlayLayoutDamagedLine"
            text: model.errorTexts.layoutDamaged || ""
        }

        SettingsGroup {
            titleKey: "settings.overlay.control.title"

            Flow {
                Layout.fillWidth: true
                spacing: 10
                LumarokGoldButton {
                    id: fullscreenButton
                    objectName: "fullscreenButton"
                    text: L.t("app.control.action.fullscreen")
                    font.pixelSize: LumarokTextStyle.body + 1
                    topPadding: 10
                    bottomPadding: 10
                    onClicked: model.selectDisplayMode("fullscreen")
                }
                LumarokGhostButton {
                    id: borderlessButton
                    objectName: "borderlessButton"
                    text: L.t("app.control.action.borderless")
                    font.pixelSize: LumarokTextStyle.body + 1
                    topPadding: 10
                    bottomPadding: 10
                    onClicked: model.selectDisplayMode("borderless")
                }
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: 10
                LumarokGhostButton {
                    objectName: "toggleEditButton"
                    text: L.t("app.control.action.toggle_edit")
                    enabled: (page.coordinator?.isOverlayVisible ?? false)
                    onClicked: page.coordinator.toggleEditMode()
                }
                LumarokGhostButton {
                    id: hideOverlayButton
                    objectName: "hideOverlayButton"
                    text: L.t("app.control.action.hide")
                    enabled: (page.coordinator?.isOverlayVisible ?? false)
                    // Hidden by keys, the overlay disables this button and the edit mode's:
                    // the focus goes to the start button of the mode just hidden, so that a
                    // second key shows the same overlay again (never to the layout's reset,
                    // which asks nothing).
                    onClicked: {
                        const byKeys = LumarokKeyPress.byKeys(hideOverlayButton)
                        const restart = page.coordinator.displayMode === "borderless" ? borderlessButton : fullscreenButton
                        page.coordinator.stopOverlay()
                        if (byKeys)
                            LumarokKeyPress.handOver(hideOverlayButton, restart)
                    }
                }
                Item { Layout.fillWidth: true }
                LumarokGhostButton {
                    id: resetLayoutButton
                    objectName: "resetLayoutButton"
                    LumarokFocusRule.actsAtOnce: true
                    text: L.t("settings.overlay.layout.reset")
                    font.pixelSize: LumarokTextStyle.subheadline
                    topPadding: 5
                    bottomPadding: 5
                    onClicked: page.coordinator.resetLayout()
                }
            }
            // The layout's saves that these controls and the overlay itself asked for.
            SettingsErrorLine {
                objectName: "overlayControlErrorLine"
                text: model.errorTexts.control || ""
            }
        }

        SettingsGroup {
            titleKey: "settings.overlay.auto_start.title"
            SettingsToggleRow {
                objectName: "autoStartToggle"
                icon: "qrc:/resources/images/play.circle.svg"
                titleKey: "app.control.auto_start.title"
                subtitleKey: "app.control.auto_start.subtitle"
                isOn: (page.coordinator?.autoStartEnabled ?? false)
                onToggled: isOn => model.setAutoStart(isOn)
            }
            SettingsErrorLine {
                objectName: "overlayAutoStartErrorLine"
                text: model.errorTexts.autoStart || ""
            }
        }

        SettingsGroup {
            titleKey: "settings.overlay.widgets.title"

            GridLayout {
                id: widgetGrid
                objectName: "widgetGrid"
                Layout.fillWidth: true
                columns: Math.max(1, Math.floor((width + columnSpacing) / (260 + columnSpacing)))
                columnSpacing: 12
                rowSpacing: 12

                Repeater {
                    model: page.viewModel.widgetRows
                    SettingsToggleRow {
                        required property var modelData
                        objectName: "widgetToggle_" + modelData.kind
                        Layout.fillWidth: true
                        Layout.preferredWidth: 260
                        icon: "qrc:/resources/images/" + modelData.symbol + ".svg"
                        titleKey: modelData.titleKey
                        isOn: page.viewModel.widgetStates[modelData.kind] === true
                        onToggled: isOn => page.viewModel.setWidgetEnabled(modelData.kind, isOn)
                    }
                }
            }
            SettingsErrorLine {
                objectName: "overlayWidgetsErrorLine"
                text: model.errorTexts.widgets || ""
            }
            Hint {
                text: L.t("settings.overlay.widgets.hint")
            }
        }

        SettingsGroup {
            titleKey: "settings.overlay.jungle_vision.title"
            SettingsToggleRow {
                objectName: "jungleVisionToggle"
                icon: "qrc:/resources/images/map.fill.svg"
                titleKey: "settings.overlay.jungle_vision.toggle.title"
                subtitleKey: "settings.overlay.jungle_vision.toggle.subtitle"
                isOn: model.jungleVisionEnabled
                onToggled: isOn => model.applyJungleVisionPreference(isOn)
            }
            SettingsErrorLine {
                objectName: "overlayJungleVisionErrorLine"
                text: model.errorTexts.jungleVision || ""
            }
            NoteRow {
                symbol: "info.circle"
                key: "settings.overlay.jungle_vision.capture_note"
            }
            Warning {
                objectName: "screenCaptureWarning"
                visible: model.showsScreenCaptureWarning
                text: L.t("settings.overlay.jungle_vision.permission_warning")
            }
        }

        SettingsGroup {
            titleKey: "settings.overlay.compliance.title"
            NoteRow {
                symbol: "checkmark.shield"
                symbolColor: LumarokPalette.gold
                key: "settings.overlay.compliance.hint"
            }
        }

        SettingsGroup {
            titleKey: "settings.overlay.appearance.title"
            RowLayout {
                Layout.fillWidth: true
                Label {
                    text: L.t("settings.overlay.transparency.label")
                }
                Item { Layout.fillWidth: true }
                Text {
                    objectName: "opacityValue"
                    text: model.opacityText
                    textFormat: Text.PlainText
                    font.family: "monospace"
                    font.pixelSize: LumarokTextStyle.subheadline
                    color: LumarokPalette.textPrimary
                }
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: 10
                Text {
                    text: L.t("settings.overlay.transparency.min")
                    textFormat: Text.PlainText
                    font.pixelSize: LumarokTextStyle.caption - 1
                    color: LumarokPalette.textSecondary
                }
                T.Slider {
                    id: slider
                    objectName: "opacitySlider"
                    Layout.fillWidth: true
                    implicitHeight: 22
                    from: 0.35
                    to: 1.0
                    stepSize: 0.01
                    snapMode: T.Slider.SnapAlways
                    value: model.glassOpacity
                    Accessible.name: L.t("settings.overlay.transparency.label")
                    // The overlay follows every move; the value is stored once the
                    // slider lets go: a drag's release, an arrow key's last release (a
                    // held key's repeats stop here; X11 can report one of them as a
                    // release, so the store waits for a pause with no key down), or the
                    // focus leaving.
                    property bool movedByKeys: false
                    onMoved: model.glassOpacity = value
                    onPressedChanged: if (!pressed && !movedByKeys) model.storeGlassOpacity()
                    onActiveFocusChanged: if (!activeFocus) storeAfterKeys.triggered()
                    Keys.onPressed: event => {
                        if ([Qt.Key_Left, Qt.Key_Right, Qt.Key_Up, Qt.Key_Down].includes(event.key)) {
                            movedByKeys = true
                            storeAfterKeys.stop()
                        }
                        event.accepted = false
                    }
                    Keys.onReleased: event => {
                        if (movedByKeys && !event.isAutoRepeat)
                            storeAfterKeys.restart()
                        event.accepted = event.isAutoRepeat
                    }
                    Timer {
                        id: storeAfterKeys
                        objectName: "opacityStoreAfterKeys"
                        interval: 300
                        onTriggered: {
                            stop()
                            slider.movedByKeys = false
                            model.storeGlassOpacity()
                        }
                    }
                    background: Rectangle {
                        x: slider.leftPadding
                        y: slider.topPadding + (slider.availableHeight - height) / 2
                        width: slider.availableWidth
                        height: 4
                        radius: 2
                        color: LumarokPalette.withOpacity(LumarokPalette.panelDark, 0.9)
                        border.width: 1
                        border.color: LumarokPalette.goldHairline
                        Rectangle {
                            width: slider.visualPosition * parent.width
                            height: parent.height
                            radius: 2
                            color: LumarokPalette.gold
                        }
                    }
                    handle: Rectangle {
                        x: slider.leftPadding + slider.visualPosition * (slider.availableWidth - width)
                        y: slider.topPadding + (slider.availableHeight - height) / 2
                        width: 16
                        height: 16
                        radius: 8
                        color: slider.pressed ? LumarokPalette.goldLight : LumarokPalette.textPrimary
                        border.width: 1
                        border.color: LumarokPalette.goldBorder

                        // By keys the arrows move the focused slider; the ring goes round its knob.
                        LumarokFocusRing {
                            control: parent
                            controlRadius: 8
                            shown: slider.visualFocus
                        }
                    }
                }
                Text {
                    text: L.t("settings.overlay.transparency.max")
                    textFormat: Text.PlainText
                    font.pixelSize: LumarokTextStyle.caption - 1
                    color: LumarokPalette.textSecondary
                }
            }
            SettingsErrorLine {
                objectName: "overlayAppearanceErrorLine"
                text: model.errorTexts.appearance || ""
            }
            Hint {
                text: L.t("settings.overlay.transparency.hint")
            }
        }

        SettingsGroup {
            titleKey: "settings.overlay.hotkey.title"
            RowLayout {
                Layout.fillWidth: true
                Label {
                    text: L.t("settings.overlay.hotkey.edit_mode")
                }
                Item { Layout.fillWidth: true }
                // Taken from every program: a key that types or moves is refused, and
                // the model's notice says it needs a modifier.
                HotkeyCaptureButton {
                    objectName: "editHotkeyButton"
                    keyCode: model.editKeyCode
                    modifiers: model.editModifiers
                    refusesTypingKeys: true
                    onRecorded: (keyCode, modifiers) => model.recordEditHotkey(keyCode, modifiers)
                    onRefused: (keyCode, modifiers) => model.recordEditHotkey(keyCode, modifiers)
                }
            }
            RowLayout {
                Layout.fillWidth: true
                Label {
                    text: L.t("settings.overlay.hotkey.visibility")
                }
                Item { Layout.fillWidth: true }
                HotkeyCaptureButton {
                    objectName: "visibilityHotkeyButton"
                    keyCode: model.visibilityKeyCode
                    modifiers: model.visibilityModifiers
                    onRecorded: (keyCode, modifiers) => model.recordVisibilityHotkey(keyCode, modifiers)
                }
            }
            Warning {
                objectName: "overlayHotkeyWarning"
                visible: model.hotkeyWarning !== ""
                text: model.hotkeyWarning
            }
            Hint {
                text: L.t("settings.overlay.hotkey.hint")
            }
            Warning {
                objectName: "hotkeyPermissionWarning"
                visible: model.showsHotkeyWarning
                text: L.t("settings.overlay.hotkey.permission_warning")
            }
            Hint {
                text: L.t("settings.overlay.hotkey.visibility_hint")
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: 12
                LumarokGoldButton {
                    objectName: "applyHotkeysButton"
                    text: L.t("settings.overlay.hotkey.apply")
                    onClicked: model.applyHotkeys()
                }
                // A refused capture, or the confirmation of "apply".
                Hint {
                    objectName: "overlayHotkeyNotice"
                    visible: model.hotkeyNotice !== ""
                    text: model.hotkeyNotice
                    font.weight: model.hotkeyNoticeIsError ? Font.DemiBold : Font.Normal
                    color: model.hotkeyNoticeIsError ? LumarokPalette.red : LumarokPalette.systemGreen
                }
            }
            SettingsErrorLine {
                objectName: "overlayHotkeysErrorLine"
                text: model.errorTexts.hotkeys || ""
            }
        }

        Hint {
            text: L.t("app.control.hotkey.hint")
        }
    }
}
