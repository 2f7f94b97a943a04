import QtQuick
import QtQuick.Layouts

// A descriptive block (`info`) with its buttons (`actions`): side by side, the block
// taking the spare width, while both fit at their natural widths; otherwise the block
// over a sideways scrolling strip of the buttons. `spacing` separates the block and the
// buttons in both arrangements, and the buttons while side by side. The block's
// implicitWidth is its natural width and must not follow the width the row gives it
// (as a Column's does around a text bound to the column's width): the row would then
// stay stacked once stacked, whatever room it gets again.
Item {
    id: row
    property real spacing: 12
    property Item info: null
    property alias actions: actionsRow.data

    readonly property real infoWidth: info ? info.implicitWidth : 0
    readonly property real infoHeight: info ? info.implicitHeight : 0
    // The shown buttons' natural width side by side (whichever parent holds them now); a
    // hidden button takes no room, as in the Row that places them. While the whole row is
    // hidden no button can tell whether it is hidden itself, and every one is counted.
    // The buttons move only between shown parents (into the strip once it shows, out of
    // it before it hides), so moving them never changes what counts.
    readonly property real actionsWidth: {
        let width = 0
        let shown = 0
        for (let i = 0; i < actionsRow.children.length; ++i) {
            const action = actionsRow.children[i]
            if (actionsRow.visible && !action.visible)
                continue
            width += action.implicitWidth
            ++shown
        }
        return width + Math.max(0, shown - 1) * spacing
    }
    readonly property real sideBySideWidth: infoWidth + spacing + actionsWidth
    readonly property bool stacked: width < sideBySideWidth

    Layout.fillWidth: true
    implicitWidth: sideBySideWidth
    implicitHeight: stacked ? infoHeight + spacing + actionsRow.implicitHeight : Math.max(infoHeight, actionsRow.implicitHeight)

    onInfoChanged: {
        if (!info)
            return
        info.parent = infoSlot
        info.x = 0
        info.y = Qt.binding(function() { return row.stacked ? 0 : (row.height - row.infoHeight) / 2 })
        info.width = Qt.binding(function() {
            return Math.max(0, row.stacked ? row.width : row.width - row.spacing - row.actionsWidth)
        })
    }

    // The block's place, the row's first child. When the row is shown, Qt Quick walks its
    // children in order to show them, and the buttons may move into or out of the strip
    // during that walk (whether they fit depends on which of them show), which shifts the
    // children after them: one the walk then skips stays hidden while it is drawn. The
    // block comes first, so the walk reaches it before the buttons move.
    Item {
        id: infoSlot
        width: row.width
        height: row.height
    }

    Row {
        id: actionsRow
        objectName: "actionRowActions"
        parent: row.stacked && strip.visible ? strip.contentItem : row
        spacing: row.stacked ? 8 : row.spacing
        x: row.stacked ? 0 : row.width - row.actionsWidth
        y: row.stacked ? 0 : (row.height - implicitHeight) / 2
    }

    // Its ring room lies beyond the row's edges, so that the buttons stand at them.
    LumarokHorizontalActionScroll {
        id: strip
        objectName: "actionRowStrip"
        visible: row.stacked || actionsRow.parent === strip.contentItem
        x: -ringRoom
        y: row.infoHeight + row.spacing - ringRoom
        width: row.width + 2 * ringRoom
        height: actionsRow.implicitHeight + 2 * ringRoom
        contentWidth: actionsRow.implicitWidth
    }
}
