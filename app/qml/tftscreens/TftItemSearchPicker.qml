import QtQuick
import QtQuick.Controls.Basic as Controls
import QtQuick.Layouts
import Qt5Compat.GraphicalEffects
import Lumarok.Kit
import Lumarok.TftScreens
import "../widgets"

// Chooses one TFT item (or none) for an item slot: a search field and, while it has focus,
// a list under it of the no-item row and at most 14 matching items (Escape closes it,
// keeping the focus). A click on a row chooses it and lets the focus go; by keys, Down
// and Up mark a row (the rows stay out of the Tab chain) and Return chooses the marked
// row, or the only match, the field keeping the focus with the list closed. The caller
// binds `selection` and stores the key of `selected(key)`; the state is the C++ model's
// (app/tftscreens/TftItemSearchPickerModel).
ColumnLayout {
    id: picker
    property string selection
    property var catalog: null

    signal selected(string key)

    readonly property alias model: pickerModel
    readonly property alias field: searchField
    // The field and its open list come into the editor's view together.
    readonly property bool keepsFocusInView: true

    spacing: 4

    TftItemSearchPickerModel {
        id: pickerModel
        catalog: picker.catalog
        selection: picker.selection
        onChosen: (key) => picker.selected(key)
        onIsFieldFocusedChanged: if (!isFieldFocused && searchField.activeFocus) searchField.focus = false
    }

    Controls.TextField {
        id: searchField
        objectName: "tftItemSearchField"
        Layout.fillWidth: true
        placeholderText: L.t("tft.editor.items.search")
        placeholderTextColor: LumarokPalette.textSecondary
        text: pickerModel.query
        color: LumarokPalette.textPrimary
        font.pixelSize: LumarokTextStyle.body
        selectByMouse: true
        leftPadding: 8
        rightPadding: 8
        topPadding: 5
        bottomPadding: 5
        background: Rectangle {
            radius: 5
            color: LumarokPalette.withOpacity(LumarokPalette.background, 0.6)
            border.width: 1
            border.color: searchField.activeFocus ? LumarokPalette.goldBorder : LumarokPalette.withOpacity(LumarokPalette.textSecondary, 0.35)
        }
        onTextEdited: pickerModel.editQuery(text)
        // Its own edit menu takes the focus for a moment: the field counts as focused, so the
        // typed text and the list stay for what the menu pastes.
        onActiveFocusChanged: pickerModel.setFieldFocused(activeFocus || LumarokEditing.menuField === searchField)
        // Escape closes an open list and nothing else: the field keeps the key from the
        // editor sheet, which would close on it.
        Keys.onShortcutOverride: (event) => event.accepted = event.key === Qt.Key_Escape && pickerModel.isOpen
        Keys.onEscapePressed: (event) => {
            event.accepted = pickerModel.isOpen
            if (pickerModel.isOpen)
                pickerModel.closeSuggestions()
        }
        // With the list open, Return chooses (or waits for a mark); it saves the editor
        // only with the list closed. Entered, the field opens its list.
        readonly property bool takesReturn: !activeFocus || pickerModel.isOpen
        Keys.onReturnPressed: (event) => picker.returnPressed(event)
        Keys.onEnterPressed: (event) => picker.returnPressed(event)
        Keys.onDownPressed: (event) => picker.arrowPressed(event, 1)
        Keys.onUpPressed: (event) => picker.arrowPressed(event, -1)

        LumarokFocusRing {
            controlRadius: 5
        }
    }

    function returnPressed(event) {
        event.accepted = pickerModel.isOpen
        if (pickerModel.isOpen && pickerModel.chooseByKeys()) {
            // The Return acted: pressed again at once, it does not save the editor.
            LumarokPressRule.acted(searchField)
            searchField.selectAll()
        }
    }

    function arrowPressed(event, step) {
        event.accepted = pickerModel.isOpen
        if (pickerModel.isOpen)
            pickerModel.moveMark(step)
    }

    // The suggestions, pushing what follows down while open.
    Item {
        id: listFrame
        objectName: "tftItemSuggestions"
        visible: pickerModel.isOpen
        Layout.fillWidth: true
        Layout.preferredHeight: visible ? rows.implicitHeight : 0

        // Its shadow, 4 px down and inside the list's frame (an effect whose shader ships
        // compiled).
        Item {
            anchors.fill: listBackground
            clip: true
            RectangularGlow {
                y: 4
                width: parent.width
                height: parent.height
                glowRadius: 6
                cornerRadius: listBackground.radius + glowRadius
                color: Qt.rgba(0, 0, 0, 0.25)
            }
        }
        Rectangle {
            id: listBackground
            anchors.fill: parent
            radius: 10
            color: LumarokPalette.withOpacity(LumarokPalette.panelRaised, 0.98)
            border.width: 1
            border.color: LumarokPalette.withOpacity(LumarokPalette.gold, 0.18 * 0.35)
        }

        Column {
            id: rows
            width: parent.width

            PickerRow {
                objectName: "tftItemRow:"
                key: ""
                title: L.t("tft.editor.items.none")
                iconURL: ""
                isSelected: pickerModel.noItemSelected
                marked: pickerModel.markedRow === 0
            }

            Row {
                visible: pickerModel.listState === TftItemSearchPickerModel.Loading
                leftPadding: 10
                rightPadding: 10
                topPadding: 8
                bottomPadding: 8
                spacing: 8
                LumarokBusyIndicator {
                    width: 16
                    height: 16
                    running: parent.visible
                    anchors.verticalCenter: parent.verticalCenter
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: L.t("tft.editor.items.loading")
                    textFormat: Text.PlainText
                    font.pixelSize: LumarokTextStyle.caption
                    color: LumarokPalette.textSecondary
                }
            }

            Repeater {
                model: pickerModel.suggestionRows
                delegate: PickerRow {
                    required property var modelData
                    required property int index
                    objectName: "tftItemRow:" + modelData.key
                    marked: pickerModel.markedRow === index + 1
                    key: modelData.key
                    title: modelData.title
                    iconURL: modelData.iconURL
                    isSelected: modelData.isSelected
                }
            }

            Text {
                visible: pickerModel.listState === TftItemSearchPickerModel.NoResults
                leftPadding: 10
                rightPadding: 10
                topPadding: 8
                bottomPadding: 8
                text: L.t("tft.editor.items.no_results")
                textFormat: Text.PlainText
                font.pixelSize: LumarokTextStyle.caption
                color: LumarokPalette.textSecondary
            }
        }
    }

    component PickerRow: Item {
        id: row
        property string key
        property string title
        property url iconURL
        property bool isSelected: false
        // Marked by the keys: the kit's focus ring, inside the row's edge.
        property bool marked: false

        width: rows.width
        implicitHeight: rowContent.implicitHeight + 14
        height: implicitHeight

        Rectangle {
            anchors.fill: parent
            radius: 6
            color: LumarokPalette.withOpacity(LumarokPalette.gold, 0.10)
            visible: rowHover.hovered || row.marked
        }
        LumarokFocusRing {
            objectName: "tftItemRowMark"
            control: row
            controlRadius: 6
            outset: -2
            shown: row.marked
        }

        RowLayout {
            id: rowContent
            anchors.fill: parent
            anchors.leftMargin: 10
            anchors.rightMargin: 10
            anchors.topMargin: 7
            anchors.bottomMargin: 7
            spacing: 8

            Item {
                Layout.preferredWidth: 22
                Layout.preferredHeight: 22
                DashboardRemoteImage {
                    anchors.fill: parent
                    visible: row.key !== "" && row.iconURL.toString() !== ""
                    url: row.iconURL
                    cornerRadius: 4
                    contentRevision: 0
                }
            }
            Text {
                Layout.fillWidth: true
                text: row.title
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                font.pixelSize: LumarokTextStyle.subheadline
                color: row.isSelected && row.key !== "" ? LumarokPalette.gold : LumarokPalette.textPrimary
            }
            OverlaySymbol {
                objectName: "tftItemRowCheckmark"
                visible: row.isSelected
                Layout.preferredWidth: 11
                Layout.preferredHeight: 11
                name: "checkmark"
                size: 11
                color: LumarokPalette.gold
            }
        }

        HoverHandler { id: rowHover }
        TapHandler {
            onTapped: { LumarokPressRule.acted(row); pickerModel.choose(row.key) }
        }
    }
}
