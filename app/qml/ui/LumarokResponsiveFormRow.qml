import QtQuick
import QtQuick.Layouts

// An input (`field`) with its buttons (`actions`, `spacing` apart): side by side, the
// field taking the spare width, while both fit at their natural widths; otherwise the
// buttons stand under the field, 8 px below it, at the leading edge. Tab goes from the
// field to its buttons, in the order they are drawn, then to the field's own trailing
// control (`field.trailingControl`, a long text's clear button), which stays drawn over
// the field's end.
Item {
    id: row
    property real spacing: 8
    property Item field: null
    property alias actions: actionsRow.data

    readonly property real fieldWidth: field ? field.implicitWidth : 0
    readonly property real fieldHeight: field ? field.height : 0
    // The side-by-side candidate's natural width; it is shown when it fits.
    readonly property real sideBySideWidth: fieldWidth + spacing + actionsRow.implicitWidth
    readonly property bool stacked: width < sideBySideWidth

    Layout.fillWidth: true
    implicitWidth: sideBySideWidth
    implicitHeight: stacked ? fieldHeight + 8 + actionsRow.implicitHeight : Math.max(fieldHeight, actionsRow.implicitHeight)

    onFieldChanged: {
        if (!field)
            return
        // Into the slot before the buttons: the Tab chain follows the children's order.
        field.parent = fieldSlot
        field.x = 0
        field.y = Qt.binding(function() { return row.stacked ? 0 : (row.height - row.fieldHeight) / 2 })
        field.width = Qt.binding(function() {
            return Math.max(0, row.stacked ? row.width : row.width - row.spacing - actionsRow.implicitWidth)
        })
        // Into the slot after the buttons, which stands where the field stands.
        if (field.trailingControl)
            field.trailingControl.parent = trailingSlot
    }

    // Holds the field, at the row's origin.
    Item {
        id: fieldSlot
        objectName: "formRowField"
        anchors.fill: parent
    }

    Row {
        id: actionsRow
        objectName: "formRowActions"
        spacing: row.spacing
        x: row.stacked ? 0 : row.width - implicitWidth
        y: row.stacked ? row.fieldHeight + 8 : (row.height - implicitHeight) / 2
    }

    // Holds the field's trailing control, over the field: after the buttons in the Tab chain.
    Item {
        id: trailingSlot
        objectName: "formRowTrailing"
        x: row.field ? row.field.x : 0
        y: row.field ? row.field.y : 0
        width: row.field ? row.field.width : 0
        height: row.field ? row.field.height : 0
    }
}
