import QtQuick
import QtQuick.Controls.Basic as Controls
import QtQuick.Templates as T
import QtQuick.Layouts
import Lumarok.Kit
import Lumarok.TftScreens
import "../widgets"

// The TFT composition library: the loaded set, a new-set row, one set card per set, the
// status of imports and set uploads (below the cards, and after an action by the pointer in
// a band at the foot of the page's visible area), a notice when the stored library did not read
// whole (until dismissed), the load confirmation and the composition editor's sheet. Everything it shows
// and does goes through `viewModel` (TftCompLibraryViewModel), which owns the screen's
// one set builder; `services` is the application's ShellServices.
Item {
    id: root
    property var services: null
    readonly property alias viewModel: libraryModel

    implicitHeight: content.implicitHeight

    // The status lines were reported while a popup of the page was open: they are shown
    // once it closes (until the next report).
    property bool linesOwed: false
    // Frames to wait before owed lines are asked for (0: none owed).
    property int framesBeforeLines: 0
    readonly property Item focusItem: Window.activeFocusItem
    // The page's scrolling area around the library (its nearest Flickable), if any.
    property Flickable pageArea: null

    function findPageArea() {
        for (let step = root.parent; step; step = step.parent) {
            if (step.contentItem !== undefined && step.flickableDirection !== undefined)
                return step
        }
        return null
    }
    onParentChanged: root.pageArea = root.findPageArea()
    Component.onCompleted: {
        root.pageArea = root.findPageArea()
        libraryModel.shown()
    }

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
            // the label leaves and is elided there. Its room is kept while no set is loaded,
            // so the first load moves nothing below it (a click aimed there lands there).
            // Its parts stay in the layout and are faded out instead of hidden: a layout
            // takes no note of a part shown or hidden while it is hidden itself (the tab
            // built before it is shown, the page built anew after a language switch), and
            // would draw the summary over the label until the next resize.
            RowLayout {
                id: loadedSetLine
                objectName: "tftLoadedSetLine"
                readonly property bool shown: libraryModel.loadedSetSummary !== ""
                Layout.fillWidth: true
                Layout.preferredHeight: Math.max(loadedSetSummary.implicitHeight, loadedSetLabel.implicitHeight)
                spacing: 6
                OverlaySymbol {
                    opacity: loadedSetLine.shown ? 1 : 0
                    Layout.alignment: Qt.AlignVCenter
                    name: "checkmark.seal.fill"
                    size: 12
                    color: LumarokPalette.gold
                }
                LocalizedText {
                    id: loadedSetLabel
                    opacity: loadedSetLine.shown ? 1 : 0
                    Accessible.ignored: !loadedSetLine.shown
                    Layout.alignment: Qt.AlignVCenter
                    key: "tft.library.set.current"
                    font.pixelSize: LumarokTextStyle.caption - 1
                    color: LumarokPalette.textSecondary
                }
                Text {
                    id: loadedSetSummary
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

            // The status lines (the set's, the import's with its loading row, the set
            // uploads') stand below the cards. A report by keys brings them into view
            // (`linesInView`); one that came by the pointer moves nothing and shows them in
            // the band at the foot of the page's visible area while they lie out of view.
            TftLibraryStatusLines {
                id: statusLines
                viewModel: libraryModel
                visible: hasLines
                Layout.fillWidth: true
            }
        }
    }

    // Whether the page's area shows the status lines whole where they stand (true without
    // an area: they are where the library is seen), as laid out now.
    function linesWholeInArea() {
        const area = root.pageArea
        if (!area || !statusLines.visible)
            return true
        const at = statusLines.mapToItem(area, 0, 0, statusLines.width, statusLines.height)
        return at.y >= -0.5 && at.y + at.height <= area.height + 0.5
    }
    readonly property bool linesShownWhole: {
        // What moves them: the area's scroll and size, the lines' place and size.
        const area = root.pageArea
        const followed = [area ? area.contentY : 0, area ? area.height : 0, area ? area.contentHeight : 0,
                          statusLines.visible, statusLines.y, statusLines.height, root.height]
        return followed.length > 0 && root.linesWholeInArea()
    }
    // The band shows the lines of a report that came by the pointer (or of one by keys
    // that could not come into view beside the focus) until they are seen in their place,
    // or a key moves the focus on the page.
    property bool bandRaised: false
    // A report by the pointer waits for the frame that lays its line out.
    property bool bandAsked: false
    readonly property bool bandShown: bandRaised && statusLines.hasLines && !linesShownWhole && !!pageArea
    onLinesShownWholeChanged: if (root.linesShownWhole && statusLines.hasLines) root.bandRaised = false

    // The lines of a report: by keys they come into view; by the pointer nothing moves
    // (a click a moment later lands where the user aimed) and the band shows them while
    // they lie out of view, once the next frame has laid them out.
    function showLines() {
        if (LumarokFocus.worksByKeys(root)) {
            root.revealLines()
        } else if (root.pageArea && statusLines.hasLines) {
            root.bandAsked = true
            root.Window.window.update()
        }
    }
    Connections {
        target: root.bandAsked ? root.Window.window : null
        function onAfterAnimating() {
            root.bandAsked = false
            root.bandRaised = !root.linesWholeInArea()
        }
    }

    // The band at the foot of the page's visible area, over the content, as its edge: it
    // does not scroll, and a press on it reaches nothing below it. It leaves the page's
    // scroll bar free; its lines stand where the card's own do.
    Rectangle {
        id: band
        objectName: "tftStatusBand"
        parent: root.pageArea ? root.pageArea : root
        visible: root.bandShown
        z: 2
        // The library's own inset in the page (once it is shown: the page sets its insets
        // for the tab).
        readonly property real inset: {
            const area = root.pageArea
            const followed = [root.width, area ? area.width : 0, root.bandShown]
            return area && followed.length > 0 ? root.mapToItem(area.contentItem, 0, 0).x - area.contentX : 0
        }
        x: 0
        width: Math.max(0, parent.width - Math.max(0, inset - 6))
        height: bandLines.implicitHeight + 24
        y: parent.height - height
        color: LumarokPalette.panelRaised

        Rectangle {
            width: parent.width
            height: 1
            color: LumarokPalette.goldBorder
        }
        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.AllButtons
            hoverEnabled: true
            // The wheel still scrolls the page below.
            onWheel: (wheel) => { wheel.accepted = false }
        }
        TftLibraryStatusLines {
            id: bandLines
            names: "tftBand"
            viewModel: libraryModel
            x: band.inset + 16
            y: 12
            width: Math.max(0, root.width - 32)
        }
    }

    // A report by keys brings the status lines into view in the page's scrolling area, as
    // far as the keyboard focus stays in view: the field the user types in is not carried
    // out of view (the band then shows them). Lines reported while the editor's sheet or
    // the load confirmation is open are shown once it closes: by keys once the focus is
    // back on the page, by the pointer in the band at once.
    LumarokScrollIntoView {
        id: linesInView
        keepsFocusShown: true
        onShown: (item) => { if (item === statusLines && !root.linesWholeInArea()) root.bandRaised = true }
    }
    Connections {
        target: libraryModel
        function onStatusReported() {
            root.linesOwed = confirmation.visible || editorSheet.visible
            if (!root.linesOwed)
                root.showLines()
        }
    }
    // A popup closed by the pointer: the owed lines show in the band.
    function popupClosed() {
        if (root.linesOwed && !confirmation.visible && !editorSheet.visible && !LumarokFocus.worksByKeys(root)) {
            root.linesOwed = false
            root.showLines()
        }
    }
    // The first focus on the page after the popup (closing or closed), by keys: the lines
    // come into view beside it. They are asked for two frames later, once the page's own
    // scroll to the returning focus (its margin included) is done, and take what room it
    // leaves. A key that moves the focus on the page lowers the band.
    onFocusItemChanged: {
        if (!root.holdsFocus() || !LumarokFocus.worksByKeys(root))
            return
        if (!root.linesOwed) {
            root.bandRaised = false
            return
        }
        if (confirmation.opened || editorSheet.opened)
            return
        root.linesOwed = false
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
        onClosed: {
            libraryModel.cancelActivation()
            root.popupClosed()
        }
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
        onClosed: {
            libraryModel.isEditorPresented = false
            root.popupClosed()
        }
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
