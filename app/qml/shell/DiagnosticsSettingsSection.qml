import QtQuick
import QtQuick.Layouts
import QtQuick.Dialogs
import QtQuick.Controls.Basic as Controls
import Lumarok.Kit
import Lumarok.Shell

// The diagnostics section: exports the logs as a ZIP archive to a file chosen in the save
// dialog and tells the outcome in one line (green with the file name, red on failure,
// nothing after a cancelled dialog). Its state starts over whenever the page is built.
SettingsGroup {
    id: section
    objectName: "diagnosticsSection"
    titleKey: "settings.diagnostics.title"

    readonly property alias exporting: diagnostics.isExporting

    DiagnosticsExport {
        id: diagnostics
        services: shellServices
        onDestinationRequested: proposedFile => {
            saveDialog.currentFolder = proposedFile.toString().replace(/\/[^\/]*$/, "")
            saveDialog.selectedFile = proposedFile
            saveDialog.open()
        }
    }

    FileDialog {
        id: saveDialog
        objectName: "diagnosticsSaveDialog"
        fileMode: FileDialog.SaveFile
        nameFilters: ["ZIP (*.zip)"]
        defaultSuffix: "zip"
        acceptLabel: L.t("settings.diagnostics.save_dialog.accept")
        rejectLabel: L.t("settings.diagnostics.save_dialog.cancel")
        onAccepted: diagnostics.destinationChosen(selectedFile)
        onRejected: diagnostics.destinationCancelled()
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
            enabled: !diagnostics.isExporting
            onClicked: diagnostics.startExport()
            contentItem: Item {
                implicitWidth: diagnostics.isExporting ? busy.implicitWidth : label.implicitWidth
                implicitHeight: Math.max(label.implicitHeight, busy.implicitHeight)
                Controls.BusyIndicator {
                    id: busy
                    palette.dark: LumarokPalette.gold
                    anchors.centerIn: parent
                    implicitWidth: 18
                    implicitHeight: 18
                    visible: diagnostics.isExporting
                    running: visible
                }
                RowLayout {
                    id: label
                    anchors.centerIn: parent
                    spacing: 6
                    visible: !diagnostics.isExporting
                    Text {
                        text: exportButton.text
                        font: exportButton.font
                        color: LumarokPalette.textPrimary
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
        visible: diagnostics.statusMessage !== ""
        text: diagnostics.statusMessage
        textFormat: Text.PlainText
        font.pixelSize: LumarokTextStyle.caption
        color: diagnostics.statusIsError ? LumarokPalette.red : LumarokPalette.systemGreen
        wrapMode: Text.Wrap
    }
}
