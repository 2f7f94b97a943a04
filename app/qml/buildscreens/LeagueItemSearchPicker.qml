import QtQuick
import QtQuick.Layouts
import Qt5Compat.GraphicalEffects
import Lumarok.Kit
import Lumarok.BuildScreens

// Chooses one League item for one slot: a text field with the matching items listed
// under it (part of the layout, so it pushes what follows down). The list opens when the
// field takes focus (starting from the chosen item's name) and follows the typed text; a
// click on a row chooses it, closes the list and lets the focus go. By keys, Down and Up
// mark a row (the rows stay out of the Tab chain) and Return chooses the marked row, or
// the only match; the field keeps the focus, shows the chosen item and closes the list,
// so Tab goes on to the next slot. Leaving the field, or Escape, closes the list too and
// puts the chosen item's name back, so text typed without choosing is dropped.
// The selection belongs to the owner: it binds `selection` and writes the chosen id back
// in `onSelected` (0 for no item).
ColumnLayout {
    id: picker
    property int selection: 0
    property var assets: null
    property int maxSuggestions: 14
    property bool showsSuggestions: false
    // The field and its open list are one for the editor's scrolling: the field keeps the
    // focus while the list can still be seen.
    readonly property bool keepsFocusInView: true
    readonly property bool listShown: showsSuggestions && fieldFocused
    // The field's own edit menu holds the focus for a moment: the field counts as focused,
    // so the typed text and the list stay for what the menu pastes.
    readonly property bool fieldFocused: field.activeFocus || LumarokEditing.menuField === field
    // The icon of the chosen item (none below 1 or without a snapshot).
    readonly property url selectionIconUrl: search.selectionIconUrl

    signal selected(int itemId)

    spacing: 6

    // Gives the field the focus for the given reason, as Tab does without one (its list
    // opens).
    function takeFocus(reason) {
        field.forceActiveFocus(reason === undefined ? Qt.TabFocusReason : reason)
    }

    // Closes the list, keeping the focus; the field shows the chosen item again.
    function closeList() {
        field.text = search.selectionText
        picker.showsSuggestions = false
    }

    function choose(itemId, title) {
        chooseKeepingFocus(itemId, title)
        field.focus = false
    }

    // A choice by keys: the field keeps the focus with the chosen item's name selected,
    // so typing starts a new search.
    function chooseKeepingFocus(itemId, title) {
        picker.selected(itemId)
        field.text = itemId < 1 ? "" : title
        picker.showsSuggestions = false
        field.selectAll()
    }

    LeagueItemSearch {
        id: search
        catalog: picker.assets
        query: field.text
        selection: picker.selection
        active: picker.listShown
        maxSuggestions: picker.maxSuggestions
        onSelectionTextChanged: if (!field.activeFocus) field.text = selectionText
    }

    BuildEditorTextField {
        id: field
        objectName: "itemSearchField"
        Layout.fillWidth: true
        placeholderText: L.t("builds.editor.items.search")
        Component.onCompleted: text = search.selectionText
        onActiveFocusChanged: {
            if (LumarokEditing.menuField === field)
                return
            picker.showsSuggestions = activeFocus
            text = search.selectionText
        }
        onTextChanged: if (activeFocus) picker.showsSuggestions = true
        // Escape closes an open list and nothing else: the field keeps the key from the
        // sheet's own Escape, which would close the whole editor.
        Keys.onShortcutOverride: (event) => event.accepted = event.key === Qt.Key_Escape && picker.listShown
        Keys.onEscapePressed: (event) => {
            event.accepted = picker.listShown
            if (picker.listShown)
                picker.closeList()
        }
        // With the list open, Return chooses (or waits for a mark); it saves the editor
        // only with the list closed. Entered, the field opens its list.
        readonly property bool takesReturn: !activeFocus || picker.listShown
        Keys.onReturnPressed: (event) => picker.returnPressed(event)
        Keys.onEnterPressed: (event) => picker.returnPressed(event)
        Keys.onDownPressed: (event) => picker.arrowPressed(event, 1)
        Keys.onUpPressed: (event) => picker.arrowPressed(event, -1)
    }

    function returnPressed(event) {
        event.accepted = picker.listShown
        if (!picker.listShown)
            return
        const choice = search.returnChoice()
        if (choice.id === undefined)
            return
        // The Return acted: pressed again at once, it does not save the editor.
        LumarokPressRule.acted(field)
        chooseKeepingFocus(choice.id, choice.title)
    }

    function arrowPressed(event, step) {
        event.accepted = picker.listShown
        if (picker.listShown)
            search.moveMark(step)
    }

    Rectangle {
        id: panel
        objectName: "itemSearchList"
        visible: picker.listShown
        Layout.fillWidth: true
        Layout.preferredHeight: rows.implicitHeight + 12
        radius: 10
        color: LumarokPalette.withOpacity(LumarokPalette.panelRaised, 0.98)
        border.width: 1
        border.color: LumarokPalette.goldHairline

        // Its shadow, 4 px down (an effect whose shader ships compiled).
        RectangularGlow {
            z: -1
            x: 0
            y: 4
            width: panel.width
            height: panel.height
            glowRadius: 7
            cornerRadius: panel.radius + glowRadius
            color: Qt.rgba(0, 0, 0, 0.45)
        }

        Column {
            id: rows
            x: 6
            y: 6
            width: panel.width - 12

            LeagueItemSearchRow {
                width: rows.width
                itemId: 0
                title: L.t("builds.editor.items.none")
                selection: picker.selection
                marked: search.markedRow === 0
                onClicked: picker.choose(itemId, title)
            }

            // No match, or no item data: while the catalog's first load runs, or after
            // it failed (the rows follow once it has loaded).
            Text {
                objectName: "itemSearchNoResults"
                visible: search.listState !== LeagueItemSearch.Items
                width: rows.width
                leftPadding: 6
                rightPadding: 6
                topPadding: 4
                bottomPadding: 4
                text: search.listState === LeagueItemSearch.Loading ? L.t("builds.editor.items.loading")
                    : search.listState === LeagueItemSearch.Unavailable ? L.t("builds.editor.items.unavailable")
                    : L.t("builds.editor.items.no_results")
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
                font.pixelSize: LumarokTextStyle.caption
                color: LumarokPalette.textSecondary
            }

            Repeater {
                model: search.suggestions

                LeagueItemSearchRow {
                    required property var modelData
                    required property int index
                    width: rows.width
                    marked: search.markedRow === index + 1
                    itemId: modelData.id
                    title: modelData.title
                    iconUrl: modelData.iconUrl
                    selection: picker.selection
                    contentRevision: picker.assets ? picker.assets.visualContentRevision : 0
                    onClicked: picker.choose(itemId, title)
                }
            }
        }
    }
}
