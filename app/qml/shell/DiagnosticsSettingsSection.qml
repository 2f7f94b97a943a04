import QtQuick
import QtQuick.Layouts
import Lumarok.Kit
import Lumarok.Shell

// The diagnostics section: exports the logs as a ZIP archive to a file chosen in the
// application's save sheet and tells the outcome in one line (green with the file name,
// red on failure, nothing after a cancelled sheet). While the sheet is open and the
// archive is written, the button shows a turning indicator. The export is the shell's, made anew whenever the
// account page is opened, so its state starts over with each visit and lives on when
// the page is built anew for a new language.
SettingsGroup {
    id: section
    objectName: "diagnosticsSection"
    titleKey: "settings.diagnostics.title"

    // The shell's DiagnosticsExport.
    required property var diagnostics

    // The save sheet, open from the click until a Save or Cancel in it.
    DiagnosticsSaveSheet {
        sheet: section.diagnostics.saveSheet
        onSaving: function(byKeys) { section.revealsOutcome = byKeys }
    }

    // The outcome of a save asked for by keys comes into view (the focus went back to the
    // export button, the line may lie below the view); after a click the page stays where
    // it is under the pointer, and so it does when the line only changes its language.
    property bool revealsOutcome: false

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
                LumarokBusyIndicator {
                    id: busy
                    objectName: "diagnosticsExportBusy"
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

    LumarokScrollIntoView {
        id: inView
    }

    Text {
        id: statusLine
        objectName: "diagnosticsStatus"
        Layout.fillWidth: true
        visible: section.diagnostics.statusMessage !== ""
        text: section.diagnostics.statusMessage
        onTextChanged: {
            if (statusLine.text !== "" && section.revealsOutcome) {
                section.revealsOutcome = false
                inView.reveal(statusLine)
            }
        }
        textFormat: Text.PlainText
        font.pixelSize: LumarokTextStyle.caption
        color: section.diagnostics.statusIsError ? LumarokPalette.red : LumarokPalette.systemGreen
        wrapMode: Text.Wrap
    }
}
