import QtQuick
import QtQuick.Controls.Basic as Controls
import QtQuick.Templates as T
import Lumarok.Kit
import Lumarok.Dashboard

// The dashboard's match history: a refreshing line while the hub refreshes (its room kept
// above the list while the list shows), the list of
// matches (or, for an empty list, the loading indicator or a card explaining why), and
// the recent-champions card beside the list when both fit, else below it. A row opens
// the match detail sheet; any dismissal of the sheet resets the hub's detail. Built
// anew each time the tab is chosen; it starts no list load itself.
Item {
    id: tab
    objectName: "dashboardMatchHistoryTab"
    property var hub: null
    readonly property alias viewModel: history

    // The list's ideal width (a wide row with its usual texts) and the card's.
    readonly property real listIdealWidth: 660
    readonly property real cardWidth: 260
    readonly property bool isWide: width >= listIdealWidth + 20 + cardWidth
    readonly property bool showsCard: history.showsList
    // How high the list grows before it scrolls itself.
    property real maximumListHeight: 640

    implicitHeight: isWide ? Math.max(listColumn.implicitHeight, showsCard ? recentCard.y + recentCard.implicitHeight : 0)
                           : listColumn.implicitHeight + (showsCard ? 16 + recentCard.implicitHeight : 0)

    DashboardMatchHistoryTabModel {
        id: history
        hub: tab.hub
        locale: localeManager.resolvedLocale
    }

    Column {
        id: listColumn
        width: tab.isWide && tab.showsCard ? tab.width - 20 - tab.cardWidth : tab.width
        spacing: 14

        // Above the list it keeps its room while the list shows, fading in and out in
        // place: a refresh moves no row under the pointer.
        Row {
            id: refreshingLine
            objectName: "matchHistoryRefreshing"
            spacing: 6
            visible: history.showsList || opacity > 0
            opacity: history.isRefreshing ? 1 : 0
            Behavior on opacity { NumberAnimation { duration: 200; easing.type: Easing.InOutQuad } }
            LumarokBusyIndicator {
                anchors.verticalCenter: parent.verticalCenter
                width: 14
                height: 14
                running: refreshingLine.opacity > 0
            }
            LocalizedText {
                anchors.verticalCenter: parent.verticalCenter
                key: "dashboard.match_history.refreshing"
                font.pixelSize: LumarokTextStyle.caption
                color: LumarokPalette.textSecondary
            }
        }

        ListView {
            id: list
            objectName: "matchHistoryList"
            visible: history.showsList
            width: parent.width
            height: visible ? Math.max(240, Math.min(contentHeight + topMargin + bottomMargin, tab.maximumListHeight)) : 0
            clip: true
            spacing: 10
            topMargin: 2
            bottomMargin: 2
            boundsBehavior: Flickable.StopAtBounds
            // The rows are handed over by applyRows, which returns a rebuilt list to its anchor.
            model: []
            Controls.ScrollBar.vertical: Controls.ScrollBar {
                policy: list.contentHeight > list.height ? Controls.ScrollBar.AlwaysOn : Controls.ScrollBar.AlwaysOff
            }

            delegate: Controls.AbstractButton {
                id: rowButton
                required property var modelData
                objectName: "matchRow:" + modelData.matchId
                width: list.width - (list.contentHeight > list.height ? 10 : 0)
                implicitHeight: rowView.implicitHeight
                hoverEnabled: true
                onClicked: { LumarokPressRule.acted(rowButton); history.openMatch(modelData.matchId) }
                Keys.onReturnPressed: clicked()
                Keys.onEnterPressed: clicked()
                LumarokFocusRing {
                    outset: -1
                    controlRadius: 6
                }
                contentItem: DashboardMatchHistoryRowView {
                    id: rowView
                    entry: rowButton.modelData
                    contentRevision: history.contentRevision
                }
                background: null
            }

            // The anchor is the match at the top.
            onContentYChanged: {
                const index = indexAt(10, contentY + topMargin + 1)
                if (index >= 0 && index < model.length)
                    history.scrollAnchorMatchId = model[index].matchId
            }
            function applyRows() {
                model = history.rows
                const anchor = history.scrollAnchorMatchId
                for (let i = 0; i < model.length; ++i) {
                    if (model[i].matchId === anchor) {
                        positionViewAtIndex(i, ListView.Beginning)
                        break
                    }
                }
            }
            Component.onCompleted: applyRows()
            Connections {
                target: history
                function onRowsChanged() { list.applyRows() }
            }
        }

        // The empty list: loading, or the state card.
        Item {
            objectName: "matchHistoryLoading"
            visible: !history.showsList && history.stateShowsLoading
            width: parent.width
            height: visible ? 240 : 0
            Column {
                anchors.centerIn: parent
                spacing: 8
                LumarokBusyIndicator {
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: 28
                    height: 28
                    running: parent.parent.visible
                }
                Text {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: history.stateTitle
                    textFormat: Text.PlainText
                    font.pixelSize: LumarokTextStyle.subheadline
                    color: LumarokPalette.textSecondary
                }
            }
        }

        AppGlassCard {
            id: stateCard
            objectName: "matchHistoryStateCard"
            visible: !history.showsList && !history.stateShowsLoading
            width: parent.width
            Column {
                width: stateCard.width - 32
                spacing: 8
                Text {
                    objectName: "matchHistoryStateTitle"
                    width: parent.width
                    text: history.stateTitle
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font.pixelSize: LumarokTextStyle.subheadline
                    color: LumarokPalette.textSecondary
                }
                Text {
                    objectName: "matchHistoryStateHint"
                    visible: text !== ""
                    width: parent.width
                    text: history.stateHint
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font.pixelSize: LumarokTextStyle.caption
                    color: LumarokPalette.textSecondary
                }
                Text {
                    objectName: "matchHistoryStateError"
                    visible: text !== ""
                    width: parent.width
                    text: history.stateErrorLine
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font.pixelSize: LumarokTextStyle.caption
                    color: LumarokPalette.red
                }
            }
        }
    }

    DashboardRecentChampionsCard {
        id: recentCard
        visible: tab.showsCard
        x: tab.isWide ? tab.width - width : 0
        // Beside the list, level with its first row.
        y: tab.isWide ? (list.visible ? list.y : 0) : listColumn.implicitHeight + 16
        width: tab.isWide ? tab.cardWidth : tab.width
        champions: history.recentChampions
        contentRevision: history.contentRevision
    }

    // The match detail sheet, modal inside the window.
    Connections {
        target: history
        function onPresentedMatchIdChanged() {
            if (history.presentedMatchId !== "")
                sheet.open()
            else
                sheet.close()
        }
    }

    LumarokPopup {
        id: sheet
        objectName: "matchDetailSheet"
        parent: T.Overlay.overlay
        padding: 0
        closePolicy: Controls.Popup.CloseOnEscape | Controls.Popup.CloseOnPressOutside
        width: Math.max(920, Math.min(1040, (parent ? parent.width : 0) - 40))
        height: Math.max(620, Math.min(720, (parent ? parent.height : 0) - 40))
        x: parent ? Math.round((parent.width - width) / 2) : 0
        y: parent ? Math.round((parent.height - height) / 2) : 0
        background: Rectangle {
            radius: 10
            color: LumarokPalette.glassFill
            border.width: 1
            border.color: LumarokPalette.goldHairline
        }
        onClosed: history.dismissMatchDetail()
        initialFocusItem: detailLoader.item ? detailLoader.item.firstFocus : null

        contentItem: Loader {
            id: detailLoader
            active: history.presentedMatchId !== ""
            // Made after the sheet opened: its first focus is the selected tab all the same.
            onLoaded: if (sheet.opened) sheet.takeFocus()
            sourceComponent: DashboardMatchDetailView {
                matchId: history.presentedMatchId
                hub: tab.hub
                onDismissRequested: history.dismissMatchDetail()
            }
        }
    }
}
