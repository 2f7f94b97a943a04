import QtQuick
import Lumarok.Kit

// Gives a sheet's content (the children; they fill the frame with anchors.fill) its
// ideal size, shrunk to what the area it is placed in leaves inside `margin` on each
// side, and centres it there (LumarokLayoutRules.sheetSize). The frame itself fills its
// parent. `minimumWidth` and `minimumHeight` are kept for the sheet's owner; the computed
// size does not consult them.
Item {
    id: frame
    property real minimumWidth: 0
    property real idealWidth: 0
    property real minimumHeight: 0
    property real idealHeight: 0
    property real margin: 0
    default property alias content: sheet.data

    readonly property size sheetSize: LumarokLayoutRules.sheetSize(width, height, idealWidth, idealHeight, margin)

    anchors.fill: parent
    implicitWidth: idealWidth + 2 * margin
    implicitHeight: idealHeight + 2 * margin

    Item {
        id: sheet
        objectName: "sheetFrameContent"
        width: frame.sheetSize.width
        height: frame.sheetSize.height
        x: Math.round((frame.width - width) / 2)
        y: Math.round((frame.height - height) / 2)
    }
}
