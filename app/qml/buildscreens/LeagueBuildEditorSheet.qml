import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Lumarok.Kit

// The build editor as a modal sheet inside the window: open while `editor` (a
// LeagueBuildEditorModel) is set, its content in the kit's responsive sheet frame
// (ideal 840 × 580, at least 480 × 440, 28 px from the window's edges). Escape cancels.
// Its first focus is the build's name, selected, so a typed name replaces the default one.
// The owner clears `editor` when the model asks to close (`closeRequested`, after a
// stored save or a cancel). `assets` is the hub's item catalog.
LumarokPopup {
    id: sheet
    property var editor: null
    property var assets: null

    parent: T.Overlay.overlay
    x: 0
    y: 0
    width: parent ? parent.width : 0
    height: parent ? parent.height : 0
    padding: 0
    visible: editor !== null && editor !== undefined
    closePolicy: T.Popup.NoAutoClose
    initialFocusItem: editorView.firstFocus
    selectsInitialText: true

    T.Overlay.modal: Rectangle {
        color: Qt.rgba(0, 0, 0, 0.55)
    }

    background: Item {}

    contentItem: Item {
        LumarokResponsiveSheetFrame {
            minimumWidth: 480
            idealWidth: 840
            minimumHeight: 440
            idealHeight: 580
            margin: 28

            Rectangle {
                anchors.fill: parent
                radius: 12
                color: LumarokPalette.background
                border.width: 1
                border.color: LumarokPalette.goldBorder
                clip: true

                LeagueBuildEditorView {
                    id: editorView
                    objectName: "buildEditorView"
                    anchors.fill: parent
                    anchors.margins: 1
                    editor: sheet.editor
                    assets: sheet.assets
                }
            }
        }
    }

    Shortcut {
        sequences: [StandardKey.Cancel]
        enabled: sheet.opened && !!sheet.editor
        onActivated: sheet.editor.cancel()
    }
}
