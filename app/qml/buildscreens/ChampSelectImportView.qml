import QtQuick
import QtQuick.Layouts
import QtQuick.Controls.Basic as Controls
import Lumarok.Kit
import Lumarok.BuildScreens
import "qrc:/qml/shell"

// The champion-select sheet: the pick's portrait, title and subtitle with the close
// button; while no recommendation is there the waiting state, else the summoner spells,
// the ultimate cooldowns, the rune styles, the item set, the two import buttons and the
// status of the last import; the compliance note at the bottom. It shows the
// coordinator's values and keeps none of its own; closing only clears `isPresented`.
Rectangle {
    id: sheet
    objectName: "champSelectImportView"
    property var coordinator: null
    property var catalog: null
    readonly property alias model: sheetModel

    implicitWidth: 460
    implicitHeight: Math.max(540, body.implicitHeight + 48)
    color: LumarokPalette.panel
    radius: 12
    border.width: 1
    border.color: LumarokPalette.goldHairline

    ChampSelectImportViewModel {
        id: sheetModel
        coordinator: sheet.coordinator
        catalog: sheet.catalog
        locale: L.locale
        // The item rows fill the body's width; read there, it holds before the item set's
        // section is first laid out, so the rows are cut once.
        itemRowWidth: body.width
    }

    // The item rows are made only where they stand in the view, so their places must be
    // known when they are made. Everything above them is placed by layouts (no positioner:
    // a Row or Column would wait for the frame), which place their items only before the
    // next frame: the body is laid out at once first, else rows are made for the places the
    // sections had before the change and dropped again at the frame.
    Connections {
        target: sheetModel
        function onItemBlocksChanged() { sheet.placeItemBlocks() }
    }
    Component.onCompleted: placeItemBlocks()
    function placeItemBlocks() {
        body.ensurePolished()
        itemBlockRepeater.model = sheetModel.itemBlocks
    }

    FontMetrics {
        id: statusLineMetrics
        font.pixelSize: LumarokTextStyle.caption
        font.weight: Font.DemiBold
    }

    component SectionHeader: Text {
        property string key
        text: L.t(key).toUpperCase()
        textFormat: Text.PlainText
        font.pixelSize: LumarokTextStyle.caption
        font.weight: Font.DemiBold
        font.letterSpacing: 0.6
        color: LumarokPalette.textSecondary
    }

    // The focused button comes into view.
    LumarokScrollIntoView {
        area: scroller
    }

    // Scrolls only when the window leaves the sheet less than its content.
    Flickable {
        id: scroller
        objectName: "champSelectScroll"
        anchors.fill: parent
        anchors.margins: 24
        contentWidth: width
        contentHeight: Math.max(height, body.implicitHeight)
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        ColumnLayout {
            id: body
            width: scroller.width
            height: scroller.contentHeight
            spacing: 20

            RowLayout {
                Layout.fillWidth: true
                spacing: 14
                DashboardRemoteImage {
                    objectName: "champSelectPortrait"
                    visible: sheetModel.hasPick
                    Layout.preferredWidth: 56
                    Layout.preferredHeight: 56
                    url: sheetModel.portraitUrl
                    cornerRadius: 12
                    contentRevision: sheetModel.contentRevision
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 4
                    LocalizedText {
                        Layout.fillWidth: true
                        key: "champ_select.title"
                        elide: Text.ElideRight
                        font.pixelSize: 17
                        font.weight: Font.Bold
                        color: LumarokPalette.textPrimary
                    }
                    Text {
                        objectName: "champSelectSubtitle"
                        Layout.fillWidth: true
                        visible: sheetModel.hasPick
                        text: sheetModel.subtitle
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        font.pixelSize: LumarokTextStyle.subheadline
                        color: LumarokPalette.textSecondary
                    }
                }
                Controls.AbstractButton {
                    objectName: "champSelectCloseButton"
                    id: closeButton
                    Layout.alignment: Qt.AlignTop
                    implicitWidth: 22
                    implicitHeight: 22
                    hoverEnabled: true
                    Accessible.name: L.t("common.close")
                    Keys.onReturnPressed: clicked()
                    Keys.onEnterPressed: clicked()
                    LumarokFocusRing {
                        controlRadius: 11
                    }
                    LumarokToolTip {
                        text: L.t("common.close")
                        visible: parent.hovered
                    }
                    contentItem: Image {
                        source: "qrc:/resources/images/xmark.circle.fill.svg"
                        sourceSize: Qt.size(44, 44)
                        opacity: parent.down ? 0.7 : 1
                    }
                    onClicked: { LumarokPressRule.acted(closeButton); sheetModel.close() }
                }
            }

            // Waiting for the recommendation.
            Item {
                objectName: "champSelectWaiting"
                visible: !sheetModel.hasRecommendation
                Layout.fillWidth: true
                Layout.fillHeight: true
                implicitHeight: waitingColumn.implicitHeight

                Column {
                    id: waitingColumn
                    anchors.centerIn: parent
                    spacing: 12
                    LumarokBusyIndicator {
                        anchors.horizontalCenter: parent.horizontalCenter
                        implicitWidth: 28
                        implicitHeight: 28
                        running: waitingColumn.visible
                    }
                    LocalizedText {
                        anchors.horizontalCenter: parent.horizontalCenter
                        key: "champ_select.waiting"
                        font.pixelSize: LumarokTextStyle.body
                        color: LumarokPalette.textSecondary
                    }
                }
            }

            ColumnLayout {
                id: recommendation
                objectName: "champSelectRecommendation"
                visible: sheetModel.hasRecommendation
                Layout.fillWidth: true
                spacing: 16

                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 8
                    SectionHeader { key: "champ_select.summoner_spells" }
                    RowLayout {
                        spacing: 10
                        Repeater {
                            model: sheetModel.spellIconUrls
                            DashboardRemoteImage {
                                required property string modelData
                                Layout.preferredWidth: 36
                                Layout.preferredHeight: 36
                                url: modelData
                                cornerRadius: 8
                                contentRevision: sheetModel.contentRevision
                            }
                        }
                    }
                }

                ColumnLayout {
                    objectName: "champSelectCooldowns"
                    visible: sheetModel.cooldownText !== ""
                    Layout.fillWidth: true
                    spacing: 8
                    SectionHeader { key: "champ_select.ultimate_cooldowns" }
                    Text {
                        Layout.fillWidth: true
                        text: sheetModel.cooldownText
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        font.pixelSize: LumarokTextStyle.subheadline
                        font.weight: Font.DemiBold
                        color: LumarokPalette.gold
                    }
                }

                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 8
                    SectionHeader { key: "champ_select.runes" }
                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 10
                        DashboardRemoteImage {
                            Layout.preferredWidth: 32
                            Layout.preferredHeight: 32
                            url: sheetModel.primaryStyleIconUrl
                            cornerRadius: 8
                        }
                        DashboardRemoteImage {
                            Layout.preferredWidth: 28
                            Layout.preferredHeight: 28
                            url: sheetModel.subStyleIconUrl
                            cornerRadius: 8
                        }
                        Text {
                            objectName: "champSelectRunePageName"
                            Layout.fillWidth: true
                            text: sheetModel.runePageName
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            font.pixelSize: LumarokTextStyle.caption
                            color: LumarokPalette.textSecondary
                        }
                    }
                }

                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 8
                    SectionHeader { key: "champ_select.item_set" }
                    // The model gives each block the icons its row holds and a "+N" of
                    // the rest. A row is made when it comes into the sheet's view, at once, so
                    // it is drawn in the frame that shows it: a build may hold 32 blocks.
                    // Rows are all of one height, so a row's place follows from its index
                    // before the column has laid it.
                    Column {
                        id: itemBlockColumn
                        objectName: "champSelectItemBlocks"
                        Layout.fillWidth: true
                        spacing: 10
                        Repeater {
                            id: itemBlockRepeater
                            Item {
                                id: blockSlot
                                required property var modelData
                                required property int index
                                objectName: "champSelectItemBlock:" + index
                                width: itemBlockColumn.width
                                height: sheetModel.itemIconSize
                                // The row's top in the scroll's view, again as the view scrolls
                                // or what lies above the rows moves.
                                readonly property real viewY: {
                                    scroller.contentY; body.implicitHeight; itemBlockColumn.y
                                    itemBlockColumn.parent.y; recommendation.y
                                    return itemBlockColumn.mapToItem(scroller, 0, index * rowReach).y
                                }
                                readonly property bool inView: viewY + height > 0 && viewY < scroller.height
                                readonly property real rowReach: height + itemBlockColumn.spacing

                                Loader {
                                    active: blockSlot.inView
                                    sourceComponent: BuildItemIconRow {
                                        spacing: sheetModel.itemSpacing
                                        iconSize: sheetModel.itemIconSize
                                        items: blockSlot.modelData.items
                                        moreText: blockSlot.modelData.moreText
                                        contentRevision: sheetModel.contentRevision
                                        iconNamePrefix: "champSelectItem:"
                                        moreTextName: "champSelectMoreItems"
                                    }
                                }
                            }
                        }
                    }
                }

                Row {
                    spacing: 12
                    LumarokGoldButton {
                        objectName: "champSelectImportRunes"
                        text: L.t("champ_select.action.import_runes")
                        onClicked: sheetModel.importRunes()
                    }
                    LumarokGhostButton {
                        objectName: "champSelectImportItemSet"
                        text: L.t("champ_select.action.import_item_set")
                        onClicked: sheetModel.importItemSet()
                    }
                }

                // The status line's place is kept while there is none: the line that comes
                // with an import's press grows neither the sheet nor moves what stands above
                // it (the sheet is centred in the window).
                Loader {
                    objectName: "champSelectStatus"
                    Layout.fillWidth: true
                    Layout.minimumHeight: Math.max(16, Math.ceil(statusLineMetrics.height))
                    sourceComponent: sheetModel.statusKind === "importingRunes" || sheetModel.statusKind === "importingItemSet"
                                     ? importingStatus
                                     : sheetModel.statusKind === "success" || sheetModel.statusKind === "autoApplied"
                                       ? doneStatus
                                       : sheetModel.statusKind === "failed" ? failedStatus : null
                }
            }

            Item {
                visible: sheetModel.hasRecommendation
                Layout.fillHeight: true
            }

            Text {
                Layout.fillWidth: true
                text: L.t("champ_select.compliance")
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.pixelSize: LumarokTextStyle.caption - 1
                color: LumarokPalette.textSecondary
            }
        }
    }

    Component {
        id: importingStatus
        Row {
            spacing: 8
            LumarokBusyIndicator {
                anchors.verticalCenter: parent.verticalCenter
                implicitWidth: 16
                implicitHeight: 16
                running: true
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: sheetModel.statusText
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                textFormat: Text.PlainText
                font.pixelSize: LumarokTextStyle.caption
                color: LumarokPalette.textSecondary
            }
        }
    }
    Component {
        id: doneStatus
        Row {
            spacing: 6
            ShellSymbol {
                anchors.verticalCenter: parent.verticalCenter
                name: "checkmark.circle.fill"
                size: 13
                color: LumarokPalette.blue
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: sheetModel.statusText
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                textFormat: Text.PlainText
                font.pixelSize: LumarokTextStyle.caption
                font.weight: Font.DemiBold
                color: LumarokPalette.blue
            }
        }
    }
    Component {
        id: failedStatus
        Text {
            text: sheetModel.statusText
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: LumarokTextStyle.caption
            color: LumarokPalette.red
        }
    }
}
