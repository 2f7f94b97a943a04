import QtQuick
import QtQuick.Controls.Basic as Controls
import QtQuick.Layouts
import Qt5Compat.GraphicalEffects
import Lumarok.Kit
import Lumarok.TftScreens

// The composition editor sheet over a working copy (`editor`, a TftCompEditorModel): the
// title bar with cancel and save, the positioning board with its bench, and the name,
// sharing, notes and unit groups; side by side while the width holds both columns, else
// the board above the groups. `assets` is the hub's LeagueItemPriceCatalog, `itemCatalog`
// the TFT item catalog the item slots search. Save and cancel end in closeRequested().
// Return in a field saves, as the save button does, once the working copy differs from
// the one opened (the notes take Return as a new line, an item slot's open list as its
// choice); in an unchanged sheet, or with the view itself holding the focus, it does
// nothing.
Item {
    id: view
    property var editor: null
    property var assets: null
    property var itemCatalog: null
    // The sheet's first focus: the name, so that typing goes there and never presses a button.
    readonly property Item firstFocus: nameField

    signal closeRequested()

    // Whether Return in the item would save now: a field of this view that leaves Return to
    // it (an item slot's search takes it while its list is open, and opens that list as it
    // takes the focus), with changes.
    function returnSavesIn(item) {
        return !!view.editor && view.editor.hasChanges && LumarokKeyPress.leavesReturnTo(item, view)
    }
    // Return from the focused field would save now.
    readonly property bool returnSaves: view.returnSavesIn(view.Window.activeFocusItem)

    function saveByKeys() {
        if (view.returnSaves)
            view.editor.save()
    }

    // What the focused control leaves of Return and Enter: a field's, here.
    Keys.onReturnPressed: view.saveByKeys()
    Keys.onEnterPressed: view.saveByKeys()

    readonly property bool wide: editor ? editor.usesWideArrangement(width) : false
    // The working copy's units as maps, read once for the board and every bench entry.
    readonly property var unitMaps: editor ? editor.unitMaps : []
    // What a unit row not made yet holds: the height of the first one made.
    property real unitRowHeight: unitRowReach
    // How far down a row is taken to reach while the layout has not placed it.
    readonly property real unitRowReach: 200
    property bool unitRowMeasured: false

    Component.onCompleted: if (itemCatalog) itemCatalog.load(Qt.locale(L.locale))

    Connections {
        target: view.editor
        function onCloseRequested() { view.closeRequested() }
    }

    LumarokAppBackground { anchors.fill: parent }

    // The title bar: cancel, the composition's name, save.
    Rectangle {
        id: titleBar
        anchors { left: parent.left; right: parent.right; top: parent.top }
        height: 52
        color: LumarokPalette.withOpacity(LumarokPalette.panelDark, 0.85)
        Rectangle {
            anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
            height: 1
            color: LumarokPalette.goldHairline
        }
        LumarokGhostButton {
            id: cancelButton
            objectName: "tftEditorCancel"
            anchors { left: parent.left; leftMargin: 16; verticalCenter: parent.verticalCenter }
            text: L.t("tft.editor.action.cancel")
            onClicked: view.editor.cancel()
        }
        Text {
            objectName: "tftEditorTitle"
            anchors {
                left: cancelButton.right; right: saveButton.left; leftMargin: 16; rightMargin: 16
                verticalCenter: parent.verticalCenter
            }
            horizontalAlignment: Text.AlignHCenter
            text: view.editor ? view.editor.title : ""
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font.family: LumarokTextStyle.serifFamily
            font.pixelSize: 15
            font.weight: Font.DemiBold
            color: LumarokPalette.textPrimary
        }
        LumarokGoldButton {
            id: saveButton
            objectName: "tftEditorSave"
            LumarokFocusRule.actsAtOnce: true
            anchors { right: parent.right; rightMargin: 16; verticalCenter: parent.verticalCenter }
            text: L.t("tft.editor.action.save")
            onClicked: view.editor.save()
        }
    }

    // Why the last save was refused, under the title bar beside Save; the sheet stays open
    // with the edit, and the next save that works closes it.
    Rectangle {
        id: saveErrorBar
        anchors { left: parent.left; right: parent.right; top: titleBar.bottom }
        height: visible ? saveErrorLine.implicitHeight + 16 : 0
        visible: saveErrorLine.text !== ""
        color: LumarokPalette.withOpacity(LumarokPalette.panelDark, 0.85)
        SettingsErrorLine {
            id: saveErrorLine
            objectName: "tftEditorSaveError"
            anchors {
                left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter
                leftMargin: 20; rightMargin: 20
            }
            horizontalAlignment: Text.AlignRight
            text: view.editor ? view.editor.saveError : ""
        }
    }

    // The focused field comes into view, also inside the notes and the bench.
    LumarokScrollIntoView {
        area: scroller
    }

    Flickable {
        id: scroller
        objectName: "tftEditorScroll"
        anchors { left: parent.left; right: parent.right; top: saveErrorBar.bottom; bottom: parent.bottom }
        clip: true
        contentWidth: width
        contentHeight: arrangement.implicitHeight + 32
        boundsBehavior: Flickable.StopAtBounds
        Controls.ScrollBar.vertical: Controls.ScrollBar { policy: Controls.ScrollBar.AsNeeded }

        GridLayout {
            id: arrangement
            objectName: "tftEditorArrangement"
            x: 20
            y: 16
            width: scroller.width - 40
            columns: view.wide ? 2 : 1
            columnSpacing: 16
            rowSpacing: 16

            // Positioning: the title, then the board and the bench on a glass card.
            ColumnLayout {
                id: positioning
                objectName: "tftEditorPositioning"
                Layout.alignment: Qt.AlignTop | Qt.AlignLeft
                Layout.preferredWidth: view.wide ? view.editor.positioningColumnWidth(view.width) : arrangement.width
                Layout.maximumWidth: Layout.preferredWidth
                Layout.fillWidth: !view.wide
                spacing: 10

                LumarokEyebrowLabel {
                    caption: L.t("tft.editor.positioning.title")
                    Layout.fillWidth: true
                    elide: Text.ElideRight
                }

                AppGlassCard {
                    id: positioningCard
                    Layout.fillWidth: true
                    implicitHeight: positioningContent.implicitHeight + 32

                    // The content at the card's inner width; the card does not measure it
                    // (its wrapping texts would loop through the card's width).
                    Item {
                        implicitWidth: 1
                        implicitHeight: positioningContent.implicitHeight
                        width: positioningCard.width - 32
                        height: implicitHeight

                    ColumnLayout {
                        id: positioningContent
                        width: parent.width
                        spacing: 10

                        Text {
                            Layout.fillWidth: true
                            text: L.t("tft.editor.positioning.hint")
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            font.pixelSize: LumarokTextStyle.caption
                            color: LumarokPalette.textSecondary
                        }

                        // The board area: as high as the board is at this width.
                        Item {
                            id: boardArea
                            objectName: "tftEditorBoardArea"
                            Layout.fillWidth: true
                            Layout.preferredHeight: Math.max(width - 16, 0) * 385.24 / 520.88 + 16
                            onWidthChanged: measure()
                            onHeightChanged: measure()
                            Component.onCompleted: measure()
                            function measure() { if (view.editor) view.editor.measureBoardArea(width, height) }

                            Rectangle {
                                id: boardShape
                                anchors.fill: parent
                                radius: 18
                                visible: false
                            }
                            // The board's shadow, 8 px down and inside its frame (an
                            // effect whose shader ships compiled).
                            Item {
                                anchors.fill: boardShape
                                clip: true
                                RectangularGlow {
                                    y: 8
                                    width: parent.width
                                    height: parent.height
                                    glowRadius: 10
                                    cornerRadius: boardShape.radius + glowRadius
                                    color: Qt.rgba(0, 0, 0, 0.28)
                                }
                            }
                            LinearGradient {
                                anchors.fill: parent
                                source: boardShape
                                start: Qt.point(0, 0)
                                end: Qt.point(width, height)
                                gradient: Gradient {
                                    GradientStop { position: 0; color: Qt.rgba(0.12, 0.16, 0.28, 0.92) }
                                    GradientStop { position: 1; color: Qt.rgba(0.08, 0.10, 0.18, 0.96) }
                                }
                            }
                            Rectangle {
                                anchors.fill: parent
                                radius: 18
                                color: "transparent"
                                border.width: 1
                                border.color: LumarokPalette.withOpacity(LumarokPalette.gold, 0.18 * 0.35)
                            }

                            TftBoardGridFitView {
                                objectName: "tftEditorBoard"
                                anchors.fill: parent
                                anchors.margins: 8
                                units: view.unitMaps
                                editable: true
                                showChampionNames: true
                                showItems: true
                                assets: view.assets
                                // After the gesture's own handling: the move rebuilds the cells.
                                onUnitPlaced: (championKey, row, column) => Qt.callLater(view.editor.placeUnit, championKey, row, column)
                                onUnitRemoved: (championKey) => Qt.callLater(view.editor.moveUnitToBench, championKey)
                            }
                        }

                        // The bench: the units without a cell, dragged to and from the board.
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 8

                            Text {
                                text: L.t("tft.editor.positioning.bench")
                                textFormat: Text.PlainText
                                font.pixelSize: LumarokTextStyle.caption
                                font.weight: Font.DemiBold
                                color: LumarokPalette.textSecondary
                            }

                            Rectangle {
                                id: benchStrip
                                objectName: "tftEditorBench"
                                Layout.fillWidth: true
                                Layout.preferredHeight: view.editor ? view.editor.benchStripHeight : 68
                                radius: 14
                                color: LumarokPalette.withOpacity(LumarokPalette.background, 0.35)
                                border.width: 1
                                border.color: LumarokPalette.withOpacity(LumarokPalette.gold, 0.18 * 0.22)

                                Flickable {
                                    anchors.fill: parent
                                    clip: true
                                    contentWidth: benchRow.width
                                    contentHeight: height
                                    flickableDirection: Flickable.HorizontalFlick
                                    boundsBehavior: Flickable.StopAtBounds
                                    interactive: contentWidth > width

                                    Row {
                                        id: benchRow
                                        height: parent.height
                                        spacing: 10
                                        leftPadding: 4
                                        rightPadding: 4

                                        Repeater {
                                            model: view.editor ? view.editor.benchIndices : []
                                            delegate: Item {
                                                id: benchEntry
                                                required property int modelData
                                                readonly property var unit: view.unitMaps[modelData]
                                                objectName: "tftBenchEntry:" + modelData
                                                width: benchPortrait.width + 8
                                                height: benchRow.height

                                                Item {
                                                    id: benchDrag
                                                    objectName: "tftBenchPortrait:" + benchEntry.modelData
                                                    readonly property string dragText: benchEntry.unit ? benchEntry.unit.championKey : ""
                                                    x: 4
                                                    y: (benchEntry.height - height) / 2
                                                    width: benchPortrait.width
                                                    height: benchPortrait.height
                                                    Drag.dragType: Drag.Internal
                                                    Drag.keys: ["text/plain"]
                                                    Drag.mimeData: ({ "text/plain": dragText })
                                                    Drag.hotSpot.x: width / 2
                                                    Drag.hotSpot.y: height / 2

                                                    TftChampionHexPortrait {
                                                        id: benchPortrait
                                                        unit: benchEntry.unit || ({})
                                                        assets: view.assets
                                                        size: view.editor.benchPortraitSize
                                                        showStarBadge: true
                                                        showName: true
                                                        showsStroke: true
                                                    }

                                                    DragHandler {
                                                        onActiveChanged: {
                                                            if (active) {
                                                                benchDrag.Drag.start()
                                                            } else {
                                                                benchDrag.Drag.drop()
                                                                benchDrag.x = 4
                                                                benchDrag.y = Qt.binding(() => (benchEntry.height - benchDrag.height) / 2)
                                                            }
                                                        }
                                                    }
                                                }
                                            }
                                        }
                                    }
                                }

                                DropArea {
                                    objectName: "tftBenchDrop"
                                    anchors.fill: parent
                                    keys: ["text/plain"]
                                    onDropped: (drop) => {
                                        let text = drop.hasText ? drop.text : ""
                                        if (text === "" && drop.source && drop.source.dragText !== undefined)
                                            text = drop.source.dragText
                                        drop.accept()
                                        if (text !== "")
                                            Qt.callLater(view.editor.moveUnitToBench, text)
                                    }
                                }
                            }
                        }
                    }
                    }
                }
            }

            // Name, sharing, notes and the units.
            ColumnLayout {
                id: sideColumn
                objectName: "tftEditorSide"
                Layout.alignment: Qt.AlignTop | Qt.AlignLeft
                Layout.fillWidth: true
                Layout.minimumWidth: view.wide ? 260 : 0
                spacing: 12

                SettingsGroup {
                    titleKey: "tft.editor.name.title"

                    Controls.TextField {
                        id: nameField
                        objectName: "tftEditorNameField"
                        // No key action's focus lands here while Return would save.
                        LumarokFocusRule.actsAtOnce: view.returnSavesIn(nameField)
                        Layout.fillWidth: true
                        text: view.editor ? view.editor.name : ""
                        placeholderText: L.t("tft.editor.name.placeholder")
                        placeholderTextColor: LumarokPalette.textSecondary
                        color: LumarokPalette.textPrimary
                        font.pixelSize: LumarokTextStyle.body
                        selectByMouse: true
                        background: Rectangle {
                            radius: 5
                            color: LumarokPalette.withOpacity(LumarokPalette.background, 0.6)
                            border.width: 1
                            border.color: nameField.activeFocus ? LumarokPalette.goldBorder : LumarokPalette.withOpacity(LumarokPalette.textSecondary, 0.35)
                        }
                        onTextEdited: view.editor.name = text

                        LumarokFocusRing {
                            controlRadius: 5
                        }
                    }
                    Text {
                        Layout.fillWidth: true
                        text: L.t("tft.editor.name.hint")
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font.pixelSize: LumarokTextStyle.caption
                        color: LumarokPalette.textSecondary
                    }
                }

                SettingsGroup {
                    titleKey: "tft.editor.share_public.title"

                    SettingsToggleRow {
                        objectName: "tftEditorShareToggle"
                        titleKey: "tft.editor.share_public.label"
                        subtitleKey: "tft.editor.share_public.hint"
                        isOn: view.editor ? view.editor.sharePublic : false
                        onToggled: (isOn) => view.editor.sharePublic = isOn
                    }
                }

                SettingsGroup {
                    titleKey: "tft.editor.notes.title"

                    Rectangle {
                        Layout.fillWidth: true
                        Layout.preferredHeight: 64 + 20
                        radius: 10
                        color: LumarokPalette.withOpacity(LumarokPalette.background, 0.45)
                        border.width: 1
                        border.color: LumarokPalette.withOpacity(LumarokPalette.gold, 0.18 * 0.25)

                        LumarokFocusRing {
                            controlRadius: 10
                            shown: notesArea.activeFocus
                        }

                        // The field fills the frame (its padding keeps the text off the
                        // edge), so the focus ring lies at the field's own edge.
                        Flickable {
                            id: notesScroll
                            anchors.fill: parent
                            anchors.margins: 1
                            clip: true
                            contentWidth: width
                            contentHeight: notesArea.implicitHeight
                            boundsBehavior: Flickable.StopAtBounds
                            Controls.TextArea.flickable: Controls.TextArea {
                                id: notesArea
                                objectName: "tftEditorNotes"
                                text: view.editor ? view.editor.notes : ""
                                wrapMode: TextEdit.Wrap
                                padding: 9
                                color: LumarokPalette.textPrimary
                                font.pixelSize: LumarokTextStyle.subheadline
                                selectByMouse: true
                                background: null
                                onTextChanged: {
                                    if (!view.editor || text === view.editor.notes)
                                        return
                                    // The model refuses a change past the notes limit whole:
                                    // the field then shows its notes again, the cursor where
                                    // the change began.
                                    const typed = text
                                    const start = cursorPosition - (length - view.editor.notes.length)
                                    view.editor.notes = typed
                                    if (text !== typed)
                                        cursorPosition = Math.max(0, Math.min(start, length))
                                }
                                // A paste that would pass the notes limit (Ctrl+V, Shift+Insert,
                                // the middle button), also one that makes a character past its
                                // size with the marks around it, is refused before the field
                                // takes it, so that it never lays out a text it would give
                                // back; the model shows the line that names the limit. One that
                                // keeps it the field pastes itself.
                                function pasteRefused(selection, from, to) {
                                    const pasted = LumarokLongText.clipboardText(selection)
                                    if (!view.editor || pasted.length === 0)
                                        return false
                                    return view.editor.refusesNotes(text.slice(0, from) + pasted + text.slice(to))
                                }
                                Keys.onPressed: (event) => {
                                    if (event.matches(StandardKey.Paste))
                                        event.accepted = pasteRefused(false, selectionStart, selectionEnd)
                                }
                                MouseArea {
                                    anchors.fill: parent
                                    acceptedButtons: Qt.MiddleButton
                                    cursorShape: Qt.IBeamCursor
                                    onPressed: (mouse) => {
                                        const at = notesArea.positionAt(mouse.x, mouse.y)
                                        mouse.accepted = notesArea.pasteRefused(true, at, at)
                                    }
                                }
                                // Tab moves on to the next field, as in the form's other
                                // fields, instead of typing a tab into the notes (Shift+Tab
                                // moves back by itself).
                                Keys.onTabPressed: {
                                    const next = nextItemInFocusChain(true)
                                    if (next)
                                        next.forceActiveFocus(Qt.TabFocusReason)
                                }
                            }
                        }
                    }
                    // A change past the notes limit, typed or pasted, was not taken.
                    SettingsErrorLine {
                        objectName: "tftEditorNotesLimit"
                        text: view.editor && view.editor.notesRefused
                              ? L.format("tft.editor.notes.too_long", [view.editor.notesLimit])
                              : ""
                    }
                    Text {
                        objectName: "tftEditorNotesKept"
                        Layout.fillWidth: true
                        visible: view.editor ? view.editor.keepsLongerStoredNotes : false
                        text: L.t("tft.editor.notes.kept_whole")
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font.pixelSize: LumarokTextStyle.caption
                        color: LumarokPalette.textSecondary
                    }
                }

                SettingsGroup {
                    id: unitsGroup
                    titleKey: "tft.editor.units.title"

                    // A row is made once it comes within a screen of the visible area and
                    // is kept from then on, so that a composition of many units makes the
                    // rows the sheet draws, not all of them; a row not made yet holds the
                    // height of the first one made. The focus moving down by Tab brings
                    // its field into view, which makes the rows after it before it gets
                    // there.
                    Repeater {
                        model: view.editor ? view.editor.units : null
                        delegate: Loader {
                            id: unitSlot
                            required property int index
                            required property string displayName
                            required property int starLevel
                            required property string starText
                            required property var itemKeys
                            required property var itemIconURLs
                            required property var recipeTexts
                            required property var unit
                            property bool made: false
                            readonly property bool near: {
                                // Read for the binding: where the row stands and what is in view.
                                scroller.contentY; scroller.height; unitsGroup.y; sideColumn.y; sideColumn.x
                                // Until the layout has placed the rows, each stands a row's
                                // height below the one before it.
                                const top = parent ? parent.mapToItem(scroller.contentItem, 0, 0).y
                                                     + Math.max(y, index * view.unitRowReach) : 0
                                return top < scroller.contentY + 2 * scroller.height
                                    && top + view.unitRowReach > scroller.contentY - scroller.height
                            }
                            onNearChanged: if (near) made = true
                            Component.onCompleted: if (near) made = true
                            objectName: "tftEditorUnitSlot:" + index
                            Layout.fillWidth: true
                            Layout.preferredHeight: item ? item.implicitHeight : view.unitRowHeight
                            active: made
                            onLoaded: if (!view.unitRowMeasured && item.implicitHeight > 0) {
                                view.unitRowMeasured = true
                                view.unitRowHeight = item.implicitHeight
                            }
                            sourceComponent: TftCompEditorUnitRow {
                                index: unitSlot.index
                                displayName: unitSlot.displayName
                                starLevel: unitSlot.starLevel
                                starText: unitSlot.starText
                                itemKeys: unitSlot.itemKeys
                                itemIconURLs: unitSlot.itemIconURLs
                                recipeTexts: unitSlot.recipeTexts
                                unit: unitSlot.unit
                                editor: view.editor
                                assets: view.assets
                                itemCatalog: view.itemCatalog
                            }
                        }
                    }
                }
            }
        }
    }
}
