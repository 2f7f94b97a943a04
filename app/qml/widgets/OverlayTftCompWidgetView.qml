import QtQuick
import QtQuick.Controls.Basic as Controls
import Lumarok.Kit
import Lumarok.TftScreens
import "../tftscreens"

// The TFT composition panel: the composition active for the overlay, compact (title, set,
// board, first four traits) while neither the pointer is over it nor the hold key is
// held, else a tabbed detail view (units, board, items, augments, notes); the arrows in
// its header step through the library. Without an active composition: the empty state.
// The choices, names and scaled sizes come from OverlayTftCompWidgetModel.
OverlayWidgetChrome {
    id: root
    // The canvas's OverlayCanvasModel.
    property var environment
    property size widgetSize: Qt.size(width, height)
    readonly property alias model: widget

    glassOpacity: environment ? environment.glassOpacity : 0.88

    OverlayTftCompWidgetModel {
        id: widget
        objectName: "overlayTftCompModel"
        coordinator: root.environment ? root.environment.tftCoordinator : null
        hub: root.environment ? root.environment.hub : null
        widgetSize: root.widgetSize
        interactHeld: root.environment ? root.environment.interactHeld : false
    }

    Component.onCompleted: widget.loadCatalogs(L.locale)

    // The pointer anywhere over the widget, its chrome included (16 px around the body).
    HoverHandler {
        margin: 16
        onHoveredChanged: widget.isHovered = hovered
    }

    // Empty state.
    Column {
        objectName: "overlayTftEmpty"
        visible: widget.viewKind === "empty"
        width: parent.width
        spacing: 6
        LocalizedText {
            width: parent.width
            key: "overlay.tft.empty.title"
            font.family: LumarokTextStyle.serifFamily
            font.pixelSize: LumarokTextStyle.subheadline
            font.weight: Font.DemiBold
            color: LumarokPalette.textPrimary
            wrapMode: Text.WordWrap
        }
        LocalizedText {
            width: parent.width
            key: "overlay.tft.empty.hint"
            font.pixelSize: LumarokTextStyle.caption
            color: LumarokPalette.textSecondary
            wrapMode: Text.WordWrap
        }
    }

    // The composition.
    Column {
        id: card
        objectName: "overlayTftCard"
        visible: widget.viewKind !== "empty"
        width: parent.width
        height: parent.height
        spacing: widget.mainSpacing

        Column {
            id: header
            width: parent.width
            spacing: 4

            Item {
                width: parent.width
                height: Math.max(titleText.implicitHeight, navigation.visible ? navigation.implicitHeight : 0)
                Text {
                    id: titleText
                    objectName: "overlayTftTitle"
                    anchors.left: parent.left
                    anchors.right: navigation.visible ? navigation.left : parent.right
                    anchors.rightMargin: navigation.visible ? 6 : root.headerEndInset
                    anchors.verticalCenter: parent.verticalCenter
                    text: widget.title
                    textFormat: Text.PlainText
                    font.family: LumarokTextStyle.serifFamily
                    font.pixelSize: widget.titleFontSize
                    font.weight: Font.DemiBold
                    color: LumarokPalette.textPrimary
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
                Row {
                    id: navigation
                    objectName: "overlayTftNavigation"
                    visible: widget.showsNavigation
                    anchors.right: parent.right
                    anchors.rightMargin: root.headerEndInset
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 4
                    Controls.AbstractButton {
                        objectName: "overlayTftPrevious"
                        id: previousButton
                        width: 18
                        height: 18
                        anchors.verticalCenter: parent.verticalCenter
                        contentItem: Item {
                            OverlaySymbol { anchors.centerIn: parent; name: "chevron.left"; size: 10; color: LumarokPalette.gold }
                        }
                        background: Item {}
                        onClicked: { LumarokPressRule.acted(previousButton); widget.cycle(-1) }
                    }
                    Text {
                        objectName: "overlayTftPosition"
                        anchors.verticalCenter: parent.verticalCenter
                        text: widget.positionText
                        textFormat: Text.PlainText
                        font.pixelSize: LumarokTextStyle.caption - 1
                        color: LumarokPalette.textSecondary
                    }
                    Controls.AbstractButton {
                        objectName: "overlayTftNext"
                        id: nextButton
                        width: 18
                        height: 18
                        anchors.verticalCenter: parent.verticalCenter
                        contentItem: Item {
                            OverlaySymbol { anchors.centerIn: parent; name: "chevron.right"; size: 10; color: LumarokPalette.gold }
                        }
                        background: Item {}
                        onClicked: { LumarokPressRule.acted(nextButton); widget.cycle(1) }
                    }
                }
            }
            Text {
                objectName: "overlayTftSetVersion"
                visible: widget.setVersion !== ""
                width: parent.width
                text: widget.setVersion
                textFormat: Text.PlainText
                maximumLineCount: 1
                elide: Text.ElideRight
                font.pixelSize: LumarokTextStyle.caption
                color: LumarokPalette.gold
            }
            LocalizedText {
                objectName: "overlayTftHoverHint"
                visible: widget.viewKind === "compact"
                width: parent.width
                key: "overlay.tft.hover_hint"
                font.pixelSize: LumarokTextStyle.caption
                color: LumarokPalette.textSecondary
                wrapMode: Text.WordWrap
            }
        }

        // Compact body: the board and the first traits.
        Column {
            objectName: "overlayTftCompact"
            visible: widget.viewKind === "compact"
            width: parent.width
            height: parent.height - header.height - parent.spacing
            spacing: 8
            Loader {
                width: parent.width
                height: Math.max(0, parent.height - traits.height - parent.spacing)
                active: widget.hasBoard && widget.viewKind === "compact"
                visible: active
                sourceComponent: boardComponent
            }
            Text {
                id: traits
                objectName: "overlayTftTraits"
                width: parent.width
                text: widget.traitLine
                textFormat: Text.PlainText
                font.pixelSize: LumarokTextStyle.caption
                color: LumarokPalette.textSecondary
                wrapMode: Text.WordWrap
                maximumLineCount: 2
                elide: Text.ElideRight
            }
        }

        // Detail body: the tabs and the selected tab's body.
        Item {
            objectName: "overlayTftDetail"
            visible: widget.viewKind === "detail"
            width: parent.width
            height: parent.height - header.height - parent.spacing

            LumarokTabPicker {
                id: tabPicker
                objectName: "overlayTftTabs"
                width: parent.width / scale
                transformOrigin: Item.TopLeft
                scale: widget.tabPickerScale
                options: widget.tabs
                selection: widget.selectedTab
                title: function(tab) { return L.t("overlay.tft.tab." + tab) }
                onActivated: function(tab) { widget.selectedTab = tab }
            }

            Loader {
                id: tabBody
                anchors.top: parent.top
                anchors.topMargin: tabPicker.height * tabPicker.scale + widget.mainSpacing
                width: parent.width
                height: Math.max(0, parent.height - anchors.topMargin)
                active: widget.viewKind === "detail"
                sourceComponent: {
                    switch (widget.selectedTab) {
                    case "board": return boardTab
                    case "items": return itemsTab
                    case "augments": return augmentsTab
                    case "notes": return notesTab
                    default: return compTab
                    }
                }
            }
        }
    }

    Component {
        id: boardComponent
        TftBoardGridFitView {
            objectName: "overlayTftBoard"
            units: widget.boardUnits
            editable: false
            showChampionNames: true
            showItems: true
            assets: widget.assets
        }
    }

    Component {
        id: boardTab
        Item {
            Loader {
                anchors.fill: parent
                active: widget.hasBoard
                sourceComponent: boardComponent
            }
            LocalizedText {
                visible: !widget.hasBoard
                width: parent.width
                key: "overlay.tft.board.empty"
                font.pixelSize: LumarokTextStyle.caption
                color: LumarokPalette.textSecondary
                wrapMode: Text.WordWrap
            }
        }
    }

    Component {
        id: compTab
        Flickable {
            clip: true
            contentHeight: compColumn.implicitHeight
            boundsBehavior: Flickable.StopAtBounds
            Column {
                id: compColumn
                width: parent.width
                spacing: widget.unitCardSpacing
                Repeater {
                    model: widget.compCards
                    delegate: OverlayInsetPanel {
                        required property var modelData
                        width: compColumn.width
                        Row {
                            width: parent.width
                            spacing: widget.portraitSpacing
                            TftChampionHexPortrait {
                                id: portraitItem
                                unit: modelData.unit
                                assets: widget.assets
                                size: widget.portraitSide
                                showStarBadge: true
                                showName: false
                                showsStroke: true
                            }
                            Column {
                                id: unitTexts
                                width: parent.width - portraitItem.width - parent.spacing
                                spacing: 4
                                Text {
                                    width: parent.width
                                    text: modelData.name
                                    textFormat: Text.PlainText
                                    font.pixelSize: widget.championNameFontSize
                                    font.weight: Font.DemiBold
                                    color: LumarokPalette.textPrimary
                                    elide: Text.ElideRight
                                }
                                Text {
                                    visible: modelData.starText !== ""
                                    text: modelData.starText
                                    textFormat: Text.PlainText
                                    font.pixelSize: LumarokTextStyle.caption - 1
                                    color: LumarokPalette.gold
                                }
                                Text {
                                    width: parent.width
                                    text: modelData.itemLine !== "" ? modelData.itemLine : L.t("overlay.tft.items.empty")
                                    textFormat: Text.PlainText
                                    font.pixelSize: LumarokTextStyle.caption - 1
                                    color: LumarokPalette.textSecondary
                                    wrapMode: Text.Wrap
                                    maximumLineCount: 3
                                    elide: Text.ElideRight
                                }
                            }
                        }
                    }
                }
            }
        }
    }

    Component {
        id: itemsTab
        Flickable {
            clip: true
            contentHeight: itemsColumn.implicitHeight
            boundsBehavior: Flickable.StopAtBounds
            LocalizedText {
                visible: widget.itemCards.length === 0
                width: parent.width
                key: "overlay.tft.items.empty"
                font.pixelSize: LumarokTextStyle.caption
                color: LumarokPalette.textSecondary
            }
            Column {
                id: itemsColumn
                width: parent.width
                spacing: widget.itemCardSpacing
                Repeater {
                    model: widget.itemCards
                    delegate: OverlayInsetPanel {
                        required property var modelData
                        width: itemsColumn.width
                        Column {
                            width: parent.width
                            spacing: 6
                            Text {
                                objectName: "overlayTftItemsUnitName"
                                width: parent.width
                                text: modelData.name
                                textFormat: Text.PlainText
                                maximumLineCount: 1
                                elide: Text.ElideRight
                                font.pixelSize: widget.championNameFontSize
                                font.weight: Font.DemiBold
                                color: LumarokPalette.textPrimary
                            }
                            Repeater {
                                model: modelData.items
                                delegate: Row {
                                    id: itemRow
                                    required property var modelData
                                    width: parent.width
                                    spacing: widget.itemIconSpacing
                                    DashboardRemoteImage {
                                        visible: modelData.iconURL !== ""
                                        anchors.verticalCenter: parent.verticalCenter
                                        width: visible ? widget.itemIconSide : 0
                                        height: widget.itemIconSide
                                        url: modelData.iconURL
                                        cornerRadius: 4
                                        contentRevision: 0
                                    }
                                    Column {
                                        anchors.verticalCenter: parent.verticalCenter
                                        width: itemRow.width - x
                                        spacing: 2
                                        Text {
                                            objectName: "overlayTftItemName"
                                            width: parent.width
                                            text: modelData.name
                                            textFormat: Text.PlainText
                                            maximumLineCount: 1
                                            elide: Text.ElideRight
                                            font.pixelSize: LumarokTextStyle.caption
                                            color: LumarokPalette.textPrimary
                                        }
                                        Text {
                                            objectName: "overlayTftItemRecipe"
                                            visible: modelData.recipe !== ""
                                            width: parent.width
                                            text: modelData.recipe
                                            textFormat: Text.PlainText
                                            wrapMode: Text.Wrap
                                            maximumLineCount: 2
                                            elide: Text.ElideRight
                                            font.pixelSize: LumarokTextStyle.caption - 1
                                            color: LumarokPalette.textSecondary
                                        }
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }
    }

    Component {
        id: augmentsTab
        Flickable {
            clip: true
            contentHeight: augmentsColumn.implicitHeight
            boundsBehavior: Flickable.StopAtBounds
            Column {
                id: augmentsColumn
                width: parent.width
                spacing: widget.unitCardSpacing
                LocalizedText {
                    visible: widget.augmentNames.length === 0
                    width: parent.width
                    key: "overlay.tft.no_augments"
                    font.pixelSize: LumarokTextStyle.caption
                    color: LumarokPalette.textSecondary
                }
                Repeater {
                    model: widget.augmentNames
                    delegate: Text {
                        required property string modelData
                        width: augmentsColumn.width
                        text: modelData
                        textFormat: Text.PlainText
                        maximumLineCount: 1
                        elide: Text.ElideRight
                        font.pixelSize: LumarokTextStyle.caption
                        color: LumarokPalette.textPrimary
                    }
                }
            }
        }
    }

    Component {
        id: notesTab
        Flickable {
            clip: true
            contentHeight: notesText.implicitHeight
            boundsBehavior: Flickable.StopAtBounds
            Text {
                id: notesText
                objectName: "overlayTftNotes"
                width: parent.width
                text: widget.notes !== "" ? widget.notes : L.t("overlay.tft.no_notes")
                textFormat: Text.PlainText
                font.pixelSize: LumarokTextStyle.caption
                color: LumarokPalette.textSecondary
                wrapMode: Text.WordWrap
            }
        }
    }
}
