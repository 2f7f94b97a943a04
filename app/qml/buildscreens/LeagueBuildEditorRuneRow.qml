import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Lumarok.Kit

// One row of runes in the editor's rune section: its title and a sideways scrolling
// line of rune tiles (icon and name); the tile whose rune equals `selection` is framed
// gold. A press reports the rune in `chosen(runeId)`; the owner writes it back.
// A name breaks between words only, on at most two lines. The tiles are wide enough (at
// least 72 px) to show each of `fitNames` so, which every row is given alike: all tiles
// have one width, whichever styles are chosen. By keys each tile is a stop of the Tab
// chain with the kit's focus ring (3 px of room are kept around the line for it), and
// Space or Return chooses it; the line scrolls the focused tile into view.
ColumnLayout {
    id: runeRow
    property string titleKey
    property var runes: []
    property var selection: 0
    property var assets: null
    property var fitNames: []
    // The narrowest label that shows each of `fitNames` on one line or on two lines
    // broken at a space.
    readonly property real labelWidth: {
        let widest = 72
        for (const name of fitNames) {
            const words = name.split(" ")
            let narrowest = labelMetrics.advanceWidth(name)
            for (let split = 1; split < words.length; ++split)
                narrowest = Math.min(narrowest,
                                     Math.max(labelMetrics.advanceWidth(words.slice(0, split).join(" ")),
                                              labelMetrics.advanceWidth(words.slice(split).join(" "))))
            widest = Math.max(widest, narrowest)
        }
        return Math.ceil(widest) + 2
    }

    signal chosen(var runeId)

    Layout.fillWidth: true
    spacing: 6

    FontMetrics {
        id: labelMetrics
        font.pixelSize: LumarokTextStyle.caption - 1
    }

    LocalizedText {
        key: runeRow.titleKey
        font.pixelSize: LumarokTextStyle.caption
        font.weight: Font.DemiBold
        color: LumarokPalette.textSecondary
    }

    Flickable {
        id: line
        // Room for the focus ring around the tiles.
        readonly property real ringRoom: 3

        // Scrolls sideways until the tile, its ring included, is shown whole.
        function reveal(tile) {
            const left = tiles.x + tile.x - ringRoom
            const right = tiles.x + tile.x + tile.width + ringRoom
            if (left < contentX)
                contentX = left
            else if (right > contentX + width)
                contentX = Math.min(right - width, contentWidth - width)
        }

        Layout.fillWidth: true
        Layout.preferredHeight: tiles.implicitHeight + 2 * ringRoom
        contentWidth: tiles.implicitWidth + 2 * ringRoom
        contentHeight: tiles.implicitHeight + 2 * ringRoom
        flickableDirection: Flickable.HorizontalFlick
        boundsBehavior: Flickable.StopAtBounds
        interactive: contentWidth > width
        clip: true

        Row {
            id: tiles
            x: line.ringRoom
            y: line.ringRoom
            spacing: 8

            Repeater {
                model: runeRow.runes

                T.Button {
                    id: tile
                    required property var modelData
                    readonly property bool selected: runeRow.selection === modelData.id

                    objectName: "runeTile:" + modelData.id
                    padding: 0
                    implicitWidth: runeRow.labelWidth
                    implicitHeight: tileContent.implicitHeight
                    Accessible.name: modelData.name
                    onClicked: { LumarokPressRule.acted(tile); runeRow.chosen(modelData.id) }
                    onActiveFocusChanged: if (activeFocus) line.reveal(tile)
                    Keys.onReturnPressed: clicked()
                    Keys.onEnterPressed: clicked()
                    LumarokFocusRing {}

                    contentItem: Column {
                        id: tileContent
                        spacing: 4

                        Item {
                            anchors.horizontalCenter: parent.horizontalCenter
                            width: 36
                            height: 36

                            DashboardRemoteImage {
                                anchors.fill: parent
                                url: tile.modelData.iconUrl
                                cornerRadius: 8
                                contentRevision: runeRow.assets ? runeRow.assets.visualContentRevision : 0
                            }
                            Rectangle {
                                objectName: "runeTileBorder"
                                anchors.fill: parent
                                radius: 8
                                color: "transparent"
                                border.width: tile.selected ? 2 : 1
                                border.color: tile.selected ? LumarokPalette.gold
                                                            : LumarokPalette.withOpacity(LumarokPalette.gold, 0.18 * 0.35)
                            }
                        }
                        Text {
                            objectName: "runeTileName"
                            width: runeRow.labelWidth
                            text: tile.modelData.name
                            textFormat: Text.PlainText
                            font: labelMetrics.font
                            color: tile.selected ? LumarokPalette.gold : LumarokPalette.textSecondary
                            horizontalAlignment: Text.AlignHCenter
                            wrapMode: Text.WordWrap
                            maximumLineCount: 2
                            elide: Text.ElideRight
                        }
                    }
                }
            }
        }
    }
}
