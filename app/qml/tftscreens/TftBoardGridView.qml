import QtQuick
import QtQuick.Controls.Basic as Controls
import Lumarok.Kit
import Lumarok.TftScreens

// The board of one composition at cell size `cellSize`: 4 rows of 7 hexagonal cells, odd
// rows drawn 0.42 × cellSize further right, each cell an empty hexagon or the portrait of
// the unit placed there (star badge, up to three item icons, and the name when asked).
// `units` are unit maps (app/tftscreens/TftUnitVariant.h); the geometry and each cell's
// contents come from TftBoardGridModel.
//
// In edit mode every cell takes dropped text ("text/plain": a portrait dragged inside
// the window, or text from another application) and reports `unitPlaced(text, row,
// column)`; an occupied cell's portrait is a drag source of its champion key, and its
// context menu (right click) reports `unitRemoved(championKey)`. The grid never changes
// the units itself.
Item {
    id: board
    property var units: []
    property real cellSize: 64
    property bool editable: false
    property bool showChampionNames: false
    property bool showItems: false
    property var assets: null

    signal unitPlaced(string championKey, int row, int column)
    signal unitRemoved(string championKey)

    // The row whose cell is being dragged (drawn above the others), -1 for none.
    property int draggingRow: -1

    readonly property alias model: grid

    implicitWidth: grid.frameWidth
    implicitHeight: rowsColumn.implicitHeight
    width: implicitWidth
    height: implicitHeight

    TftBoardGridModel {
        id: grid
        units: board.units
        cellSize: board.cellSize
        showItems: board.showItems
        showChampionNames: board.showChampionNames
    }

    Component.onCompleted: grid.loadCatalog(L.locale)

    Column {
        id: rowsColumn
        width: grid.frameWidth
        spacing: 5

        Repeater {
            model: grid.rows
            delegate: Item {
                id: rowItem
                required property var modelData
                required property int index
                width: grid.frameWidth
                height: cellsRow.implicitHeight
                implicitHeight: cellsRow.implicitHeight
                z: board.draggingRow === index ? 1 : 0

                Row {
                    id: cellsRow
                    // Even rows at the frame's left edge, odd rows 0.42 × c further right, so the
                    // shifted rows end at its right edge and nothing leaves the frame.
                    x: rowItem.index % 2 === 1 ? grid.oddRowShift : 0
                    spacing: 3

                    Repeater {
                        model: rowItem.modelData
                        delegate: Item {
                            id: cell
                            required property var modelData
                            readonly property int row: modelData.row
                            readonly property int column: modelData.column
                            readonly property bool hasUnit: modelData.hasUnit
                            readonly property string championKey: hasUnit ? modelData.championKey : ""

                            objectName: "tftBoardCell:" + row + ":" + column
                            anchors.verticalCenter: parent.verticalCenter
                            width: grid.cellWidth
                            height: modelData.cellHeight
                            z: dragHandler.active ? 1 : 0

                            Column {
                                anchors.centerIn: parent
                                spacing: 2

                                Item {
                                    id: pictureFrame
                                    width: board.cellSize
                                    height: cell.modelData.pictureHeight
                                    readonly property real hexagonY: (height - grid.hexagonHeight) / 2

                                    TftHexagonShape {
                                        visible: !cell.hasUnit
                                        x: 0
                                        y: pictureFrame.hexagonY
                                        width: board.cellSize
                                        height: grid.hexagonHeight
                                        fillColor: LumarokPalette.withOpacity(LumarokPalette.panel, 0.22)
                                        strokeColor: LumarokPalette.withOpacity(LumarokPalette.gold, 0.18 * 0.35)
                                        strokeWidth: 1
                                    }

                                    // The portrait; in edit mode a drag source of the champion key.
                                    Item {
                                        id: dragSource
                                        objectName: "tftBoardPortrait:" + cell.row + ":" + cell.column
                                        readonly property string dragText: cell.championKey
                                        visible: cell.hasUnit
                                        x: 0
                                        y: pictureFrame.hexagonY
                                        width: board.cellSize
                                        height: grid.hexagonHeight
                                        Drag.dragType: Drag.Internal
                                        Drag.keys: ["text/plain"]
                                        Drag.mimeData: ({ "text/plain": dragText })
                                        Drag.hotSpot.x: width / 2
                                        Drag.hotSpot.y: height / 2

                                        Loader {
                                            anchors.fill: parent
                                            active: cell.hasUnit
                                            sourceComponent: TftChampionHexPortrait {
                                                unit: cell.modelData.unit
                                                assets: board.assets
                                                size: board.cellSize
                                                showStarBadge: true
                                                showName: false
                                                showsStroke: false
                                            }
                                        }

                                        DragHandler {
                                            id: dragHandler
                                            enabled: board.editable && cell.hasUnit
                                            onActiveChanged: {
                                                if (active) {
                                                    board.draggingRow = cell.row
                                                    dragSource.Drag.start()
                                                } else {
                                                    dragSource.Drag.drop()
                                                    board.draggingRow = -1
                                                    dragSource.x = 0
                                                    dragSource.y = Qt.binding(() => pictureFrame.hexagonY)
                                                }
                                            }
                                        }
                                    }

                                    // Up to three item icons hanging over the hexagon's lower edge.
                                    Row {
                                        visible: cell.modelData.hasItems
                                        anchors.horizontalCenter: parent.horizontalCenter
                                        y: pictureFrame.hexagonY + grid.hexagonHeight + grid.itemOverhang - height
                                        spacing: grid.itemSpacing
                                        Repeater {
                                            model: cell.modelData.hasItems ? cell.modelData.itemIconURLs : []
                                            delegate: Rectangle {
                                                required property string modelData
                                                width: grid.itemIconSide
                                                height: grid.itemIconSide
                                                radius: 4
                                                color: LumarokPalette.withOpacity(LumarokPalette.background, 0.92)
                                                border.width: 0.5
                                                border.color: LumarokPalette.withOpacity(LumarokPalette.gold, 0.18 * 0.45)
                                                DashboardRemoteImage {
                                                    anchors.fill: parent
                                                    url: parent.modelData
                                                    cornerRadius: 3
                                                    contentRevision: 0
                                                }
                                            }
                                        }
                                    }
                                }

                                Text {
                                    objectName: "tftBoardName:" + cell.row + ":" + cell.column
                                    visible: board.showChampionNames && cell.hasUnit
                                    anchors.horizontalCenter: parent.horizontalCenter
                                    width: grid.nameWidth
                                    height: Math.ceil(grid.nameFontSize * 1.3)
                                    text: cell.hasUnit ? cell.modelData.nameText : ""
                                    textFormat: Text.PlainText
                                    horizontalAlignment: Text.AlignHCenter
                                    verticalAlignment: Text.AlignVCenter
                                    maximumLineCount: 1
                                    font.pixelSize: grid.nameFontSize
                                    font.weight: Font.Medium
                                    fontSizeMode: Text.HorizontalFit
                                    minimumPixelSize: Math.max(1, Math.floor(grid.nameFontSize * 0.55))
                                    elide: Text.ElideRight
                                    color: LumarokPalette.textSecondary
                                }
                            }

                            DropArea {
                                objectName: "tftBoardDrop:" + cell.row + ":" + cell.column
                                anchors.fill: parent
                                enabled: board.editable
                                keys: ["text/plain"]
                                onDropped: (drop) => {
                                    let text = drop.hasText ? drop.text : ""
                                    if (text === "" && drop.source && drop.source.dragText !== undefined)
                                        text = drop.source.dragText
                                    drop.accept()
                                    if (text !== "")
                                        board.unitPlaced(text, cell.row, cell.column)
                                }
                            }

                            TapHandler {
                                enabled: board.editable && cell.hasUnit
                                acceptedButtons: Qt.RightButton
                                onTapped: cellMenu.popup()
                            }

                            LumarokMenu {
                                id: cellMenu
                                objectName: "tftBoardCellMenu"
                                padding: 4
                                background: Rectangle {
                                    implicitWidth: 180
                                    radius: 6
                                    color: LumarokPalette.panelRaised
                                    border.width: 1
                                    border.color: LumarokPalette.goldBorder
                                }
                                Controls.MenuItem {
                                    id: clearItem
                                    objectName: "tftBoardClearItem"
                                    text: L.t("tft.editor.positioning.clear")
                                    contentItem: Text {
                                        text: clearItem.text
                                        textFormat: Text.PlainText
                                        font.pixelSize: LumarokTextStyle.body
                                        color: LumarokPalette.textPrimary
                                        verticalAlignment: Text.AlignVCenter
                                    }
                                    background: Rectangle {
                                        radius: 4
                                        color: clearItem.highlighted ? LumarokPalette.withOpacity(LumarokPalette.gold, 0.2) : "transparent"
                                    }
                                    onTriggered: board.unitRemoved(cell.championKey)
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
