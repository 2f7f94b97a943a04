import QtQuick
import QtQuick.Layouts

// A descriptive block (`info`) with its buttons (`actions`): side by side, the block
// taking the spare width, while both fit at their natural widths; otherwise the block
// over a sideways scrolling strip of the buttons. `spacing` separates the block and the
// buttons in both arrangements, and the buttons while side by side.
Item {
    id: row
    property real spacing: 12
    property Item info: null
    property alias actions: actionsRow.data

    readonly property real infoWidth: info ? info.implicitWidth : 0
    readonly property real infoHeight: info ? info.implicitHeight : 0
    // The buttons' natural width side by side (whichever parent holds them now).
    readonly property real actionsWidth: {
        let width = 0
        for (let i = 0; i < actionsRow.children.length; ++i)
            width += actionsRow.children[i].implicitWidth
        return width + Math.max(0, actionsRow.children.length - 1) * spacing
    }
    readonly property real sideBySideWidth: infoWidth + spacing + actionsWidth
    readonly property bool stacked: width < sideBySideWidth

    Layout.fillWidth: true
    implicitWidth: sideBySideWidth
    implicitHeight: stacked ? infoHeight + spacing + strip.implicitHeight : Math.max(infoHeight, actionsRow.implicitHeight)

    onInfoChanged: {
        if (!info)
            return
        info.parent = row
        info.x = 0
        info.y = Qt.binding(function() { return row.stacked ? 0 : (row.height - row.infoHeight) / 2 })
        info.width = Qt.binding(function() {
            return Math.max(0, row.stacked ? row.width : row.width - row.spacing - row.actionsWidth)
        })
    }

    Row {
        id: actionsRow
        objectName: "actionRowActions"
        parent: row.stacked ? strip.contentItem : row
        spacing: row.stacked ? 8 : row.spacing
        x: row.stacked ? 0 : row.width - row.actionsWidth
        y: row.stacked ? 0 : (row.height - implicitHeight) / 2
    }

    LumarokHorizontalActionScroll {
        id: strip
        objectName: "actionRowStrip"
        visible: row.stacked
        y: row.infoHeight + row.spacing
        width: row.width
        contentWidth: actionsRow.implicitWidth
        implicitHeight: actionsRow.implicitHeight
    }
}
