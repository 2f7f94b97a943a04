import QtQuick
import QtQuick.Controls.Basic as Controls
import QtQuick.Templates as T
import QtQuick.Layouts
import Lumarok.Kit
import Lumarok.TftScreens
import "../widgets"

// The TFT composition library: the loaded set, a new-set row, one set card per set, the
// status of imports and set uploads, a notice when the stored library did not read
// whole (until dismissed), the load confirmation and the composition editor's sheet. Everything it shows
// and does goes through `viewModel` (TftCompLibraryViewModel), which owns the screen's
// one set builder; `services` is the application's ShellServices.
Item {
    id: root
    property var services: null
    readonly property alias viewModel: libraryModel

    implicitHeight: content.implicitHeight

    // The status lines were reported while a popup of the page was open: they come into
    // view again once the focus is back on the page (until the next report).
    property bool linesOwed: false
    // Frames to wait before owed lines are asked for (0: none owed).
    property int framesBeforeLines: 0
    readonly property Item focusItem: Window.activeFocusItem

    function holdsFocus() {
        for (let step = root.focusItem; step; step = step.parent) {
            if (step === root)
                return true
        }
        return false
    }
    function revealLines() {
        if (statusLines.visible)
            linesInView.reveal(statusLines)
    }

    TftCompLibraryViewModel {
        id: libraryModel
        services: root.services
        locale: L.locale
    }

    Component.onCompleted: libraryModel.shown()

    ColumnLayout {
        id: content
        width: parent.width
        spacing: 20

        SettingsGroup {
            Layout.fillWidth: true
            titleKey: "tft.sets.title"

            LocalizedText {
                Layout.fillWidth: true
                key: "tft.sets.workflow_hint"
                font.pixelSize: LumarokTextStyle.caption
                color: LumarokPalette.textSecondary
                wrapMode: Text.WordWrap
            }

            // The set's name may be as wide as the page and wider: the summary takes what
            // the label leaves and is elided there.
            RowLayout {
                objectName: "tftLoadedSetLine"
                visible: libraryModel.loadedSetSummary !== ""
                Layout.fillWidth: true
                spacing: 6
                OverlaySymbol {
                    Layout.alignment: Qt.AlignVCenter
                    name: "checkmark.seal.fill"
                    size: 12
                    color: LumarokPalette.gold
                }
                LocalizedText {
                    Layout.alignment: Qt.AlignVCenter
                    key: "tft.library.set.current"
                    font.pixelSize: LumarokTextStyle.caption - 1
                    color: LumarokPalette.textSecondary
                }
                Text {
                    objectName: "tftLoadedSetSummary"
                    Layout.fillWidth: true
                    Layout.alignment: Qt.AlignVCenter
                    text: libraryModel.loadedSetSummary
                    textFormat: Text.PlainText
                    maximumLineCount: 1
                    elide: Text.ElideRight
                    font.pixelSize: LumarokTextStyle.caption
                    font.weight: Font.DemiBold
                    color: LumarokPalette.gold
                }
            }

            RowLayout {
                objectName: "tftLibraryDamaged"
                visible: libraryModel.libraryDamaged
                Layout.fillWidth: true
                spacing: 12
                Text {
                    objectName: "tftLibraryDamagedText"
                    Layout.fillWidth: true
                    text: libraryModel.libraryDamageText
                    textFormat: Text.PlainText
                    font.pixelSize: LumarokTextStyle.caption
                    color: LumarokPalette.red
                    wrapMode: Text.WordWrap
                }
                LumarokGhostButton {
                    objectName: "tftLibraryDamagedDismiss"
                    Layout.alignment: Qt.AlignVCenter
                    text: L.t("tft.library.dismiss")
                    onClicked: libraryModel.dismissLibraryDamage()
                }
            }

            LumarokResponsiveFormRow {
                Layout.fillWidth: true
                spacing: 10
                field: TftTextField {
                    id: newSetNameField
                    objectName: "tftNewSetName"
                    implicitWidth: 260
                    placeholderText: L.t("tft.sets.create.placeholder")
                    text: libraryModel.newSetName
                    onTextEdited: libraryModel.newSetName = text
                    onAccepted: libraryModel.createSet()
                }
                // Pressed by keys, the button disables itself as the field clears: the
                // field takes the focus for the next name.
                actions: [
                    LumarokGoldButton {
                        id: createSetButton
                        objectName: "tftCreateSet"
                        enabled: libraryModel.canCreateSet
                        text: L.t("tft.sets.create.action")
                        onClicked: {
                            const byKeys = LumarokKeyPress.byKeys(createSetButton)
                            libraryModel.createSet()
                            if (byKeys)
                                LumarokKeyPress.handOver(createSetButton, newSetNameField)
                        }
                    }
                ]
            }

            LocalizedText {
                visible: libraryModel.cards.count === 0
                key: "tft.sets.empty"
                font.pixelSize: LumarokTextStyle.subheadline
                color: LumarokPalette.textSecondary
            }

            // One card per set, kept while its set is listed: a change reaches the card's
            // properties, never a new card (which would take the focus from its field).
            Repeater {
                model: libraryModel.cards
                delegate: TftSetCardView {
                    required property var model
                    Layout.fillWidth: true
                    card: model
                    viewModel: libraryModel
                }
            }

            // The status lines: the set's line (how the last write of a set into the team
            // planner went, while the import's line has moved on), the import's line (its
            // loading text, or what the status names: a set being written into the team
            // planner) and the set uploads' line. They stand below the cards; each outcome
            // or state reported brings them into view (`linesInView`).
            ColumnLayout {
                id: statusLines
                objectName: "tftStatusLines"
                // What its lines show, not their `visible`, which follows this one's.
                visible: libraryModel.setWriteStatusText !== "" || libraryModel.importStatusKind === "loading"
                         || libraryModel.importStatusText !== "" || libraryModel.syncStatusText !== ""
                Layout.fillWidth: true
                spacing: 14

                Text {
                    objectName: "tftSetWriteStatus"
                    visible: libraryModel.setWriteStatusText !== ""
                    Layout.fillWidth: true
                    text: libraryModel.setWriteStatusText
                    textFormat: Text.PlainText
                    font.pixelSize: LumarokTextStyle.caption
                    color: libraryModel.setWriteStatusKind === "failed" ? LumarokPalette.red : LumarokPalette.systemGreen
                    // A composition's name may be one long word.
                    wrapMode: Text.Wrap
                }
                RowLayout {
                    objectName: "tftImportLoading"
                    visible: libraryModel.importStatusKind === "loading"
                    Layout.fillWidth: true
                    spacing: 8
                    LumarokBusyIndicator { Layout.preferredWidth: 14; Layout.preferredHeight: 14; Layout.alignment: Qt.AlignVCenter }
                    Text {
                        objectName: "tftImportLoadingText"
                        Layout.fillWidth: true
                        Layout.alignment: Qt.AlignVCenter
                        text: libraryModel.importStatusText !== "" ? libraryModel.importStatusText : L.t("tft.library.import.loading")
                        textFormat: Text.PlainText
                        font.pixelSize: LumarokTextStyle.caption
                        color: LumarokPalette.textSecondary
                        wrapMode: Text.WordWrap
                    }
                }
                Text {
                    objectName: "tftImportStatus"
                    visible: libraryModel.importStatusText !== "" && libraryModel.importStatusKind !== "loading"
                    Layout.fillWidth: true
                    text: libraryModel.importStatusText
                    textFormat: Text.PlainText
                    font.pixelSize: LumarokTextStyle.caption
                    color: libraryModel.importStatusKind === "failed" ? LumarokPalette.red : LumarokPalette.systemGreen
                    // A composition's name may be one long word.
                    wrapMode: Text.Wrap
                }
                Text {
                    objectName: "tftSyncStatus"
                    visible: libraryModel.syncStatusText !== ""
                    Layout.fillWidth: true
                    text: libraryModel.syncStatusText
                    textFormat: Text.PlainText
                    font.pixelSize: LumarokTextStyle.caption
                    color: libraryModel.syncStatusKind === "failed" ? LumarokPalette.red : LumarokPalette.systemGreen
                    wrapMode: Text.WordWrap
                }
            }
        }
    }

    // The status lines come into view in the page's scrolling area when an outcome or a
    // state is reported (the user's load, import, save or upload), as far as the keyboard
    // focus stays in view: the field the user types in is not carried out of view. Lines
    // reported while the editor's sheet or the load confirmation is open come into view
    // again once the focus is back on the page.
    LumarokScrollIntoView {
        id: linesInView
        keepsFocusShown: true
    }
    Connections {
        target: libraryModel
        function onStatusReported() {
            root.linesOwed = confirmation.visible || editorSheet.visible
            root.revealLines()
        }
    }
    // The first focus on the page after the popup (closing or closed): the lines come into
    // view beside it, unless it came by a click (content moving under the pointer would
    // lose the click). They are asked for two frames later, once the page's own scroll to
    // the returning focus (its margin included) is done, and take what room it leaves.
    onFocusItemChanged: {
        if (!root.linesOwed || confirmation.opened || editorSheet.opened || !root.holdsFocus())
            return
        root.linesOwed = false
        if (root.focusItem.focusReason === Qt.MouseFocusReason)
            return
        root.framesBeforeLines = 2
        root.Window.window.update()
    }
    Connections {
        target: root.framesBeforeLines > 0 ? root.Window.window : null
        function onAfterAnimating() {
            root.framesBeforeLines -= 1
            if (root.framesBeforeLines > 0)
                root.Window.window.update()
            else
                root.revealLines()
        }
    }

    // The load confirmation; its first focus is on Cancel.
    LumarokPopup {
        id: confirmation
        objectName: "tftLoadConfirmation"
        parent: T.Overlay.overlay
        anchors.centerIn: parent
        initialFocusItem: confirmCancel
        T.Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, 0.45) }
        visible: libraryModel.hasPendingActivation
        closePolicy: Controls.Popup.CloseOnEscape | Controls.Popup.CloseOnPressOutside
        onClosed: libraryModel.cancelActivation()
        padding: 20
        background: Rectangle {
            radius: 8
            color: LumarokPalette.panelRaised
            border.width: 1
            border.color: LumarokPalette.goldBorder
        }
        contentItem: Column {
            spacing: 12
            width: 340
            LocalizedText {
                key: "tft.sets.load.confirm_title"
                font.family: LumarokTextStyle.serifFamily
                font.pixelSize: LumarokTextStyle.body + 2
                font.weight: Font.DemiBold
                color: LumarokPalette.textPrimary
            }
            Text {
                width: parent.width
                text: libraryModel.confirmMessage
                textFormat: Text.PlainText
                font.pixelSize: LumarokTextStyle.caption + 1
                color: LumarokPalette.textSecondary
                wrapMode: Text.WordWrap
            }
            Row {
                anchors.right: parent.right
                spacing: 10
                LumarokGhostButton {
                    id: confirmCancel
                    objectName: "tftConfirmCancel"
                    text: L.t("tft.sets.action.cancel")
                    onClicked: libraryModel.cancelActivation()
                }
                LumarokGoldButton {
                    objectName: "tftConfirmLoad"
                    LumarokFocusRule.actsAtOnce: true
                    text: L.t("tft.sets.action.load")
                    onClicked: libraryModel.confirmActivation()
                }
            }
        }
    }

    // The composition editor's sheet, while the coordinator presents it; its first focus is
    // the composition's name, selected, so a typed name replaces the default one.
    LumarokPopup {
        id: editorSheet
        objectName: "tftEditorSheet"
        parent: T.Overlay.overlay
        x: 0
        y: 0
        width: parent ? parent.width : 0
        height: parent ? parent.height : 0
        padding: 0
        visible: libraryModel.isEditorPresented
        initialFocusItem: editorLoader.item ? editorLoader.item.firstFocus : null
        selectsInitialText: true
        onClosed: libraryModel.isEditorPresented = false
        background: Item {}
        contentItem: LumarokResponsiveSheetFrame {
            minimumWidth: 520
            idealWidth: 980
            minimumHeight: 480
            idealHeight: 740
            margin: 28

            Item {
                anchors.fill: parent
                visible: libraryModel.hasEditingComp
                LumarokAppBackground { anchors.fill: parent }
                // The editor's own copy, made when the sheet comes up; save and cancel
                // close the sheet.
                Loader {
                    id: editorLoader
                    anchors.fill: parent
                    active: libraryModel.editor !== null
                    // The editor comes after the sheet opened: its name takes the focus.
                    onLoaded: if (editorSheet.opened) editorSheet.takeFocus()
                    sourceComponent: TftCompEditorView {
                        objectName: "tftCompEditor"
                        editor: libraryModel.editor
                        assets: libraryModel.assets
                        itemCatalog: libraryModel.itemCatalog
                    }
                }
            }
        }
    }
}
