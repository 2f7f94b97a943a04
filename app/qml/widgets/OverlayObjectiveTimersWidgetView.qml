import QtQuick
import Lumarok.Widgets 1.0
import Lumarok.Kit

// The objective timers: the first spawns ahead and the running timers of the neutral
// objectives, then one button per camp of the own jungle (a tap starts or clears its
// timer) and one row per enemy camp whose timer runs. The numbers come from
// OverlayObjectiveTimersModel, recomputed on every tick of the canvas's clock.
OverlayWidgetChrome {
    id: root
    // The canvas's OverlayCanvasModel.
    property var environment

    glassOpacity: environment ? environment.glassOpacity : 0.88
    naturalContentHeight: layoutColumn.implicitHeight
    // Two columns of camp buttons at the least (one column would not fit any height), and
    // as many more (up to four, and as many as `roomWidth` takes) as keep the whole card
    // within the kind's greatest height and within `roomHeight`, so that the last camps are
    // neither cut off by the card nor by the panel's edge.
    implicitWidth: widthOf(campColumns)

    // The room the card may take to the right and downwards (its container gives the room
    // left on the panel).
    property real roomWidth: Number.POSITIVE_INFINITY
    property real roomHeight: maximumHeight

    readonly property int campItems: timers.campButtons.count + timers.enemyRows.count
    // The grid's items in that many columns: in edit mode a full last row gets an empty
    // cell after it, so that the last item never lies under the resize handle.
    function gridItems(columns) {
        return campItems + (footerEndInset > 0 && campItems % columns === 0 ? 1 : 0)
    }
    readonly property real campRowHeight: Math.ceil(campMetrics.height) + 10
    // Everything above the camp grid, the card's padding included.
    readonly property real aboveCampGrid: 2 * 16 + header.implicitHeight + layoutColumn.spacing
        + (timers.showsObjectiveWaiting ? objectiveWaiting.height : objectiveRows.implicitHeight)
        + 3 * body.spacing + divider.height + jungleHeader.height
    readonly property int campColumns: {
        const heightLimit = Math.min(maximumHeight, roomHeight)
        let widest = 2
        while (widest < 4 && widthOf(widest + 1) <= roomWidth)
            ++widest
        for (let columns = 2; columns < widest; ++columns) {
            const rows = Math.ceil(gridItems(columns) / columns)
            if (aboveCampGrid + rows * campRowHeight + Math.max(0, rows - 1) * 6 <= heightLimit)
                return columns
        }
        return widest
    }

    function widthOf(columns) {
        return columns * 118 + (columns - 1) * 6 + 2 * 16
    }
    // The kind's greatest height (the container's limit).
    readonly property real maximumHeight: 420

    FontMetrics {
        id: campMetrics
        font.pixelSize: LumarokTextStyle.caption - 1
        font.weight: Font.Medium
    }

    OverlayObjectiveTimersModel {
        id: timers
        objectName: "objectiveTimersModel"
        hub: root.environment ? root.environment.hub : null
        clock: root.environment ? root.environment.clock : null
    }

    Column {
        id: layoutColumn
        width: parent.width
        spacing: 10

        OverlayWidgetHeader {
            id: header
            width: parent.width
            endInset: root.headerEndInset
            titleKey: "overlay.widget.objective_timers.title"
        }

        Column {
            id: body
            width: parent.width
            spacing: 8

            OverlayWidgetWaitingView {
                id: objectiveWaiting
                width: parent.width
                height: 40
                visible: timers.showsObjectiveWaiting
                messageKey: "overlay.widget.objective_timers.waiting"
            }

            Column {
                id: objectiveRows
                width: parent.width
                spacing: 6
                visible: !timers.showsObjectiveWaiting

                Repeater {
                    model: timers.objectiveRows
                    // Rows 8 px in, so that four of them and every camp fit the card.
                    delegate: OverlayInsetPanel {
                        objectName: "objectiveRow." + model.key
                        width: parent ? parent.width : 0
                        padding: 8
                        Accessible.role: Accessible.StaticText
                        Accessible.name: title.text + ": " + countdown.text

                        Row {
                            width: parent.width
                            spacing: 10

                            Item {
                                width: 22
                                height: 16
                                anchors.verticalCenter: parent.verticalCenter
                                OverlaySymbol {
                                    anchors.centerIn: parent
                                    name: model.symbol
                                    size: 15
                                    color: model.soon ? LumarokPalette.red : LumarokPalette.gold
                                }
                            }
                            Text {
                                id: title
                                anchors.verticalCenter: parent.verticalCenter
                                width: parent.width - 22 - countdown.width - 20
                                text: L.t(model.titleKey)
                                textFormat: Text.PlainText
                                font.pixelSize: LumarokTextStyle.subheadline
                                font.weight: Font.Medium
                                color: LumarokPalette.textPrimary
                                elide: Text.ElideRight
                                maximumLineCount: 1
                            }
                            Text {
                                id: countdown
                                objectName: "objectiveCountdown"
                                anchors.verticalCenter: parent.verticalCenter
                                text: model.countdown
                                textFormat: Text.PlainText
                                font.family: "monospace"
                                font.pixelSize: LumarokTextStyle.subheadline
                                font.weight: Font.Bold
                                color: model.soon ? LumarokPalette.red : LumarokPalette.textPrimary
                            }
                        }
                    }
                }
            }

            Rectangle {
                id: divider
                width: parent.width
                height: 1
                color: Qt.rgba(1, 1, 1, 0.12)
                opacity: 0.35
            }

            Item {
                id: jungleHeader
                width: parent.width
                implicitHeight: Math.max(jungleTitle.implicitHeight, hint.implicitHeight)
                height: implicitHeight

                LocalizedText {
                    id: jungleTitle
                    anchors.left: parent.left
                    anchors.verticalCenter: parent.verticalCenter
                    key: "overlay.jungle.title"
                    font.pixelSize: LumarokTextStyle.caption
                    font.weight: Font.DemiBold
                    color: LumarokPalette.gold
                }
                LocalizedText {
                    id: hint
                    objectName: "jungleHint"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    width: Math.min(implicitWidth, parent.width - jungleTitle.implicitWidth - 6)
                    horizontalAlignment: Text.AlignRight
                    key: timers.jungleHintKey
                    font.pixelSize: LumarokTextStyle.caption - 1
                    color: LumarokPalette.textSecondary
                    elide: Text.ElideRight
                }
            }

            Grid {
                id: campGrid
                width: parent.width
                spacing: 6
                columns: Math.max(1, Math.floor((width + spacing) / (118 + spacing)))
                readonly property real cellWidth: (width - (columns - 1) * spacing) / columns

                Repeater {
                    model: timers.campButtons
                    delegate: Item {
                        id: campButton
                        objectName: "campButton." + model.key
                        width: campGrid.cellWidth
                        height: root.campRowHeight

                        Rectangle {
                            anchors.fill: parent
                            radius: 7
                            color: LumarokPalette.withOpacity(LumarokPalette.panelRaised, 0.55)
                            border.width: 1
                            border.color: LumarokPalette.withOpacity(LumarokPalette.gold, 0.18 * (model.active ? 0.45 : 0.2))
                        }
                        Row {
                            id: campRow
                            anchors.fill: parent
                            anchors.leftMargin: 8
                            anchors.rightMargin: 8
                            spacing: 6

                            Text {
                                id: campName
                                anchors.verticalCenter: parent.verticalCenter
                                width: parent.width - campState.width - 6
                                text: L.t(model.nameKey)
                                textFormat: Text.PlainText
                                font.pixelSize: LumarokTextStyle.caption - 1
                                font.weight: Font.Medium
                                color: LumarokPalette.textPrimary
                                fontSizeMode: Text.HorizontalFit
                                minimumPixelSize: Math.floor((LumarokTextStyle.caption - 1) * 0.8)
                                elide: Text.ElideRight
                                maximumLineCount: 1
                            }
                            Item {
                                id: campState
                                anchors.verticalCenter: parent.verticalCenter
                                width: model.active ? campCountdown.implicitWidth : 11
                                height: 11
                                Text {
                                    id: campCountdown
                                    objectName: "campCountdown"
                                    anchors.verticalCenter: parent.verticalCenter
                                    visible: model.active
                                    text: model.countdown
                                    textFormat: Text.PlainText
                                    font.family: "monospace"
                                    font.pixelSize: LumarokTextStyle.caption - 1
                                    font.weight: Font.Bold
                                    color: model.soon ? LumarokPalette.red : LumarokPalette.gold
                                }
                                OverlaySymbol {
                                    objectName: "campCheckmark"
                                    anchors.centerIn: parent
                                    visible: !model.active
                                    name: "checkmark.circle.fill"
                                    tinted: false
                                    size: 11
                                    opacity: 0.85
                                }
                            }
                        }
                        TapHandler {
                            onTapped: { LumarokPressRule.acted(parent); timers.toggleCamp(model.key) }
                        }
                    }
                }

                Repeater {
                    model: timers.enemyRows
                    delegate: Item {
                        objectName: "enemyCamp." + model.key
                        width: campGrid.cellWidth
                        height: root.campRowHeight

                        Rectangle {
                            anchors.fill: parent
                            radius: 7
                            color: LumarokPalette.withOpacity(LumarokPalette.panelRaised, 0.45)
                            border.width: 1
                            border.color: LumarokPalette.withOpacity(LumarokPalette.gold, 0.18 * 0.2)
                        }
                        Row {
                            id: enemyRow
                            anchors.fill: parent
                            anchors.leftMargin: 8
                            anchors.rightMargin: 8
                            spacing: 6

                            Text {
                                id: enemyName
                                anchors.verticalCenter: parent.verticalCenter
                                width: parent.width - enemyCountdown.implicitWidth - 6
                                text: L.t("overlay.jungle.scope.enemy") + " \u00B7 " + L.t(model.nameKey)
                                textFormat: Text.PlainText
                                font.pixelSize: LumarokTextStyle.caption - 1
                                font.weight: Font.Medium
                                color: LumarokPalette.textSecondary
                                fontSizeMode: Text.HorizontalFit
                                minimumPixelSize: Math.floor((LumarokTextStyle.caption - 1) * 0.8)
                                elide: Text.ElideRight
                                maximumLineCount: 1
                            }
                            Text {
                                id: enemyCountdown
                                anchors.verticalCenter: parent.verticalCenter
                                text: model.countdown
                                textFormat: Text.PlainText
                                font.family: "monospace"
                                font.pixelSize: LumarokTextStyle.caption - 1
                                font.weight: Font.Bold
                                color: model.soon ? LumarokPalette.red : LumarokPalette.textSecondary
                            }
                        }
                    }
                }

                Item {
                    objectName: "campHandleRoom"
                    width: campGrid.cellWidth
                    height: root.campRowHeight
                    visible: root.gridItems(campGrid.columns) > root.campItems
                }
            }
        }
    }
}
