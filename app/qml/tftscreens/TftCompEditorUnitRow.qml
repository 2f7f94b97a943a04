import QtQuick
import QtQuick.Controls.Basic as Controls
import QtQuick.Layouts
import Lumarok.Kit
import Lumarok.TftScreens

// One unit of the editor's unit list (a row of TftCompEditorModel.units): the portrait,
// name and stars with the star-level stepper, then the three item slots, each with its
// icon, an item search picker and the recipe of a combined item.
ColumnLayout {
    id: unitRow
    required property int index
    required property string displayName
    required property int starLevel
    required property string starText
    required property var itemKeys
    required property var itemIconURLs
    required property var recipeTexts
    required property var unit
    property var editor: null
    property var assets: null
    property var itemCatalog: null

    objectName: "tftEditorUnitRow:" + index
    spacing: 10

    RowLayout {
        Layout.fillWidth: true
        Layout.topMargin: 8
        Layout.leftMargin: 4
        Layout.rightMargin: 4
        spacing: 12

        TftChampionHexPortrait {
            unit: unitRow.unit
            assets: unitRow.assets
            size: 44
            showStarBadge: true
            showName: false
            showsStroke: true
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            Text {
                Layout.fillWidth: true
                text: unitRow.displayName
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.pixelSize: LumarokTextStyle.subheadline
                font.weight: Font.DemiBold
                color: LumarokPalette.textPrimary
            }
            Text {
                objectName: "tftEditorStars:" + unitRow.index
                text: unitRow.starText
                textFormat: Text.PlainText
                font.pixelSize: LumarokTextStyle.caption
                color: LumarokPalette.gold
            }
        }

        // The star level, 1 to 3. A step by keys that reaches its end hands the focus to
        // the other step.
        Row {
            spacing: 4
            Repeater {
                id: starSteps
                model: [{ step: -1, label: "\u2212" }, { step: 1, label: "+" }]
                delegate: LumarokGhostButton {
                    id: starStep
                    required property var modelData
                    required property int index
                    objectName: "tftEditorStarStep:" + unitRow.index + ":" + modelData.step
                    text: modelData.label
                    leftPadding: 9
                    rightPadding: 9
                    topPadding: 3
                    bottomPadding: 3
                    enabled: modelData.step < 0 ? unitRow.starLevel > 1 : unitRow.starLevel < 3
                    onClicked: {
                        const byKeys = LumarokKeyPress.byKeys(starStep)
                        unitRow.editor.setStarLevel(unitRow.index, unitRow.starLevel + modelData.step)
                        if (byKeys)
                            LumarokKeyPress.handOver(starStep, starSteps.itemAt(1 - index))
                    }
                }
            }
        }
    }

    ColumnLayout {
        Layout.fillWidth: true
        Layout.leftMargin: 4
        Layout.rightMargin: 4
        Layout.bottomMargin: 8
        spacing: 8

        Text {
            text: L.t("tft.editor.items.title")
            textFormat: Text.PlainText
            font.pixelSize: LumarokTextStyle.caption
            font.weight: Font.DemiBold
            color: LumarokPalette.textSecondary
        }

        Repeater {
            model: 3
            delegate: RowLayout {
                id: slotRow
                required property int index
                readonly property string key: unitRow.itemKeys[index] || ""
                Layout.fillWidth: true
                spacing: 8

                Text {
                    Layout.preferredWidth: 16
                    Layout.alignment: Qt.AlignTop
                    Layout.topMargin: 8
                    horizontalAlignment: Text.AlignRight
                    text: (slotRow.index + 1) + "."
                    textFormat: Text.PlainText
                    font.family: "monospace"
                    font.pixelSize: LumarokTextStyle.caption
                    color: LumarokPalette.textSecondary
                }
                // The icon's room stays when the slot is empty, so that a unit's three
                // fields line up and a field stays where it is once an item is chosen.
                Item {
                    Layout.preferredWidth: 28
                    Layout.preferredHeight: 28
                    Layout.alignment: Qt.AlignTop
                    Layout.topMargin: 4
                    DashboardRemoteImage {
                        objectName: "tftItemIcon:" + unitRow.index + ":" + slotRow.index
                        anchors.fill: parent
                        visible: slotRow.key !== "" && unitRow.itemIconURLs[slotRow.index].toString() !== ""
                        url: visible ? unitRow.itemIconURLs[slotRow.index] : ""
                        cornerRadius: 6
                        contentRevision: 0
                    }
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    Layout.alignment: Qt.AlignTop
                    spacing: 4
                    TftItemSearchPicker {
                        objectName: "tftItemPicker:" + unitRow.index + ":" + slotRow.index
                        Layout.fillWidth: true
                        selection: slotRow.key
                        catalog: unitRow.itemCatalog
                        onSelected: (key) => unitRow.editor.setItemKey(unitRow.index, slotRow.index, key)
                    }
                    Text {
                        Layout.fillWidth: true
                        visible: text !== ""
                        text: unitRow.recipeTexts[slotRow.index] || ""
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        maximumLineCount: 2
                        elide: Text.ElideRight
                        font.pixelSize: 9
                        color: LumarokPalette.textSecondary
                    }
                }
            }
        }
    }
}
