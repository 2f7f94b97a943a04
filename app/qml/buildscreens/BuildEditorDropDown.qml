import QtQuick
import QtQuick.Controls.Basic as Controls
import Lumarok.Kit

// A drop-down picker of the build editor over `options` ([{id, name}]): shows the entry
// whose id equals `value` (or `fallbackText` when none does) and reports a choice in
// `chosen(id)`; the owner writes it back. `accessibleLabel` names the picker for
// assistive technology only. The kit's drop-down: opening the list and choosing from it
// are presses that act once.
LumarokDropDown {
    id: box
    property var options: []
    property var value
    property string fallbackText
    property string accessibleLabel

    signal chosen(var id)

    function indexOfValue(id) {
        for (var i = 0; i < options.length; ++i)
            if (options[i].id === id)
                return i
        return -1
    }

    model: options
    textRole: "name"
    valueRole: "id"
    currentIndex: indexOfValue(value)
    displayText: currentIndex >= 0 ? options[currentIndex].name : fallbackText
    implicitWidth: 180
    implicitHeight: 28
    font.pixelSize: LumarokTextStyle.body
    Accessible.name: accessibleLabel
    onActivated: function(index) {
        box.chosen(options[index].id)
        box.currentIndex = Qt.binding(function() { return box.indexOfValue(box.value) })
    }

    // Letters typed within a short pause search together, as in a desktop list ("L", "u":
    // the first entry that begins with "Lu"; a space within a search is part of it, "Nunu
    // & W"; Backspace takes its last letter back); the box's own search goes by the first
    // letter only. With the list closed the entry found is chosen; in the open list it is
    // only marked, and Return or Space then chooses the marked entry.
    LumarokTypeAhead {
        id: typeAhead
    }
    // The search took a Space: its release is the box's too, or it would open or close the
    // list.
    property bool spaceTypedIntoSearch: false
    Keys.onPressed: (event) => {
        // Letters and digits, and a space or a Backspace within a search: otherwise Space
        // opens the list, Return and the arrows choose.
        const typed = event.key === Qt.Key_Backspace ? "\b" : event.text
        if ((event.modifiers & (Qt.ControlModifier | Qt.AltModifier | Qt.MetaModifier)) || !typeAhead.takes(typed))
            return
        event.accepted = true
        if (event.key === Qt.Key_Space)
            box.spaceTypedIntoSearch = true
        const index = typeAhead.search(box.options, "name", typed)
        if (index < 0)
            return
        if (popup.visible)
            box.mark(index)
        else if (index !== box.currentIndex)
            box.activated(index)
    }
    // Moves the open list's mark to the entry at `index` (`highlightedIndex` is read-only:
    // it is stepped there, one entry a step, as the arrows step it) and shows that entry's
    // row whole at once.
    function mark(index) {
        while (box.highlightedIndex < index) {
            const before = box.highlightedIndex
            box.incrementCurrentIndex()
            if (box.highlightedIndex === before)
                break
        }
        while (box.highlightedIndex > index) {
            const before = box.highlightedIndex
            box.decrementCurrentIndex()
            if (box.highlightedIndex === before)
                break
        }
        list.positionViewAtIndex(box.highlightedIndex, ListView.Contain)
    }

    // By keys: the arrows choose the entry above or below, Space or Return opens the list;
    // Return in the open list chooses the marked entry. The release of the Return that
    // opened the list is the box's, or it would close the list again at once.
    property bool openedByReturn: false
    Keys.onReturnPressed: (event) => box.returnPressed(event)
    Keys.onEnterPressed: (event) => box.returnPressed(event)
    Keys.onReleased: (event) => {
        if (event.key === Qt.Key_Space && box.spaceTypedIntoSearch) {
            event.accepted = true
            box.spaceTypedIntoSearch = false
            return
        }
        const isReturn = event.key === Qt.Key_Return || event.key === Qt.Key_Enter
        event.accepted = isReturn && box.openedByReturn
        if (isReturn)
            box.openedByReturn = false
    }
    function returnPressed(event) {
        // In the open list the box itself chooses, on the release.
        event.accepted = !popup.visible
        if (popup.visible)
            return
        popup.open()
        box.openedByReturn = true
    }
    LumarokFocusRing {}

    contentItem: Text {
        leftPadding: 9
        rightPadding: box.indicator.width + 6
        text: box.displayText
        font: box.font
        color: LumarokPalette.textPrimary
        textFormat: Text.PlainText
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }

    indicator: BuildEditorChevron {
        x: box.width - width - 9
        y: (box.height - height) / 2
    }

    background: Rectangle {
        radius: 6
        color: LumarokPalette.withOpacity(LumarokPalette.panelDark, 0.85)
        border.width: 1
        border.color: box.pressed || box.popup.visible ? LumarokPalette.gold : LumarokPalette.goldBorder
    }

    delegate: Controls.ItemDelegate {
        id: entry
        required property var modelData
        required property int index
        width: ListView.view ? ListView.view.width : box.width
        highlighted: box.highlightedIndex === index
        contentItem: Text {
            text: entry.modelData.name
            font: box.font
            textFormat: Text.PlainText
            elide: Text.ElideRight
            color: entry.index === box.currentIndex ? LumarokPalette.gold : LumarokPalette.textPrimary
            verticalAlignment: Text.AlignVCenter
        }
        background: Rectangle {
            color: entry.highlighted ? LumarokPalette.withOpacity(LumarokPalette.gold, 0.14) : "transparent"
        }
    }

    popup: Controls.Popup {
        y: box.height + 2
        width: box.width
        implicitHeight: Math.min(contentItem.implicitHeight + 8, 280)
        padding: 4

        // The list jumps to the marked row, found by typing or by the arrows, rather than
        // gliding there past the rows between.
        contentItem: ListView {
            id: list
            clip: true
            highlightMoveDuration: 0
            implicitHeight: contentHeight
            model: box.popup.visible ? box.delegateModel : null
            currentIndex: box.highlightedIndex
            Controls.ScrollIndicator.vertical: Controls.ScrollIndicator {}
        }

        background: Rectangle {
            radius: 8
            color: LumarokPalette.panelRaised
            border.width: 1
            border.color: LumarokPalette.goldBorder
        }
    }
}
