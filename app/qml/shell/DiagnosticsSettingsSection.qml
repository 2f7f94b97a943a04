import QtQuick
import QtQuick.Layouts
import QtQuick.Dialogs
import QtQuick.Controls.Basic as Controls
import Lumarok.Kit
import Lumarok.Shell

// The diagnostics section: exports the logs as a ZIP archive to a file chosen in the save
// dialog and tells the outcome in one line (green with the file name, red on failure,
// nothing after a cancelled dialog). The export is the shell's, made anew whenever the
// account page is opened, so its state starts over with each visit and lives on when
// the page is built anew for a new language.
SettingsGroup {
    id: section
    objectName: "diagnosticsSection"
    titleKey: "settings.diagnostics.title"

    // The shell's DiagnosticsExport.
    required property var diagnostics

    Connections {
        target: section.diagnostics
        function onDestinationRequested(proposedFile) {
            dialogPalette.active = true
            saveDialog.currentFolder = proposedFile.toString().replace(/\/[^\/]*$/, "")
            saveDialog.selectedFile = proposedFile
            saveDialog.open()
        }
    }

    // The dialog in the kit's colours, as far as Qt Quick Dialogs lets them be set: from
    // before it is built until it closes.
    LumarokDialogPalette {
        id: dialogPalette
        window: section.Window.window
    }

    FileDialog {
        id: saveDialog
        objectName: "diagnosticsSaveDialog"
        fileMode: FileDialog.SaveFile
        nameFilters: ["ZIP (*.zip)"]
        defaultSuffix: "zip"
        acceptLabel: L.t("settings.diagnostics.save_dialog.accept")
        rejectLabel: L.t("settings.diagnostics.save_dialog.cancel")
        onAccepted: section.diagnostics.destinationChosen(selectedFile)
        onRejected: section.diagnostics.destinationCancelled()
        onVisibleChanged: if (!visible) dialogPalette.active = false
    }

    LocalizedText {
        Layout.fillWidth: true
        key: "settings.diagnostics.hint"
        font.pixelSize: LumarokTextStyle.caption
        color: LumarokPalette.textSecondary
        wrapMode: Text.Wrap
    }

    RowLayout {
        spacing: 10
        LumarokGhostButton {
            id: exportButton
            objectName: "diagnosticsExportButton"
            text: L.t("settings.diagnostics.export")
            enabled: !section.diagnostics.isExporting
            onClicked: section.diagnostics.startExport()
            contentItem: Item {
                implicitWidth: section.diagnostics.isExporting ? busy.implicitWidth : label.implicitWidth
                implicitHeight: Math.max(label.implicitHeight, busy.implicitHeight)
                Controls.BusyIndicator {
                    id: busy
                    palette.dark: LumarokPalette.gold
                    anchors.centerIn: parent
                    implicitWidth: 18
                    implicitHeight: 18
                    visible: section.diagnostics.isExporting
                    running: visible
                }
                RowLayout {
                    id: label
                    anchors.centerIn: parent
                    spacing: 6
                    visible: !section.diagnostics.isExporting
                    Text {
                        text: exportButton.text
                        font: exportButton.font
                        color: exportButton.textColor
                        textFormat: Text.PlainText
                    }
                    ShellSymbol {
                        name: "square.and.arrow.up"
                        size: 14
                        color: LumarokPalette.gold
                    }
                }
            }
        }
    }

    Text {
        objectName: "diagnosticsStatus"
        Layout.fillWidth: true
        visible: section.diagnostics.statusMessage !== ""
        text: section.diagnostics.statusMessage
        textFormat: Text.PlainText
        font.pixelSize: LumarokTextStyle.caption
        color: section.diagnostics.statusIsError ? LumarokPalette.red : LumarokPalette.systemGreen
        wrapMode: Text.Wrap
    }
}
