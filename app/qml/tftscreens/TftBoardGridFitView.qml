import QtQuick
import Lumarok.TftScreens

// The board at the largest cell size at which it fits the space this view is given (64
// when a side is zero), centred. Fields and signals as TftBoardGridView's.
Item {
    id: fit
    property var units: []
    property bool editable: false
    property bool showChampionNames: false
    property bool showItems: false
    property var assets: null

    signal unitPlaced(string championKey, int row, int column)
    signal unitRemoved(string championKey)

    readonly property real fitCellSize: TftScreenGeometry.boardFitCellSize(width, height, showItems, showChampionNames)
    readonly property alias board: grid

    TftBoardGridView {
        id: grid
        anchors.centerIn: parent
        units: fit.units
        cellSize: fit.fitCellSize
        editable: fit.editable
        showChampionNames: fit.showChampionNames
        showItems: fit.showItems
        assets: fit.assets
        onUnitPlaced: (championKey, row, column) => fit.unitPlaced(championKey, row, column)
        onUnitRemoved: (championKey) => fit.unitRemoved(championKey)
    }
}
