import QtQuick
import QtQuick.Layouts
import QtQuick.Controls.Basic as Controls
import Lumarok.Kit
import Lumarok.Dashboard
import "../widgets"

// The match detail sheet: the header (result, queue, duration, date and map of the
// loaded match, else the title) with the close button, the tab bar (scoreboard,
// statistics, comparison) and the body by the hub's detail state: loading, the failure
// with a retry, or the selected tab over the loaded match. Closing resets the hub's
// detail and asks the owner to dismiss (dismissRequested).
Rectangle {
    id: sheet
    objectName: "matchDetailView"
    property string matchId
    property var hub: null
    readonly property alias viewModel: detail
    // The sheet's first focus: the selected tab, where Return or Space changes nothing, never
    // the close button (Return pressed again on the row that opened the sheet would close it).
    readonly property Item firstFocus: tabRepeater.count > 0 ? selectedTab() : null
    signal dismissRequested()

    function selectedTab() {
        for (let i = 0; i < tabRepeater.count; ++i) {
            const tab = tabRepeater.itemAt(i)
            if (tab && tab.selected)
                return tab
        }
        return tabRepeater.itemAt(0)
    }

    implicitWidth: 920
    implicitHeight: 620
    color: LumarokPalette.glassFill
    radius: 10

    DashboardMatchDetailModel {
        id: detail
        hub: sheet.hub
        matchId: sheet.matchId
        locale: localeManager.resolvedLocale
        onDismissRequested: sheet.dismissRequested()
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        // 1: the header.
        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            Layout.topMargin: 16
            Layout.bottomMargin: 16
            spacing: 16

            LocalizedText {
                Layout.alignment: Qt.AlignTop
                visible: !detail.hasDetail
                key: "dashboard.match_detail.title"
                font.pixelSize: 16
                font.weight: Font.DemiBold
                color: LumarokPalette.textPrimary
            }
            Column {
                Layout.alignment: Qt.AlignTop
                visible: detail.hasDetail
                spacing: 6
                Row {
                    spacing: 10
                    Text {
                        objectName: "matchDetailResult"
                        anchors.verticalCenter: parent.verticalCenter
                        visible: detail.hasResult
                        text: L.t(detail.win ? "dashboard.match_history.win" : "dashboard.match_history.loss")
                        textFormat: Text.PlainText
                        font.pixelSize: LumarokTextStyle.body
                        font.bold: true
                        color: detail.win ? LumarokPalette.victoryBlue : LumarokPalette.red
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: L.t(detail.queueKey)
                        textFormat: Text.PlainText
                        font.pixelSize: LumarokTextStyle.subheadline
                        font.weight: Font.DemiBold
                        color: LumarokPalette.textSecondary
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: detail.duration
                        textFormat: Text.PlainText
                        font.pixelSize: LumarokTextStyle.subheadline
                        color: LumarokPalette.textSecondary
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: detail.endDate
                        textFormat: Text.PlainText
                        font.pixelSize: LumarokTextStyle.caption
                        color: LumarokPalette.withOpacity(LumarokPalette.textSecondary, 0.85)
                    }
                }
                Text {
                    text: L.t(detail.mapKey)
                    textFormat: Text.PlainText
                    font.pixelSize: LumarokTextStyle.caption
                    color: LumarokPalette.textSecondary
                }
            }
            Item { Layout.fillWidth: true }
            Controls.AbstractButton {
                objectName: "matchDetailClose"
                id: closeButton
                Layout.alignment: Qt.AlignTop
                implicitWidth: 22
                implicitHeight: 22
                Accessible.name: L.t("dashboard.match_detail.close")
                contentItem: OverlaySymbol {
                    name: "xmark.circle.fill"
                    color: LumarokPalette.textSecondary
                    size: 20
                }
                background: null
                onClicked: { LumarokPressRule.acted(closeButton); detail.close() }
                Keys.onReturnPressed: clicked()
                Keys.onEnterPressed: clicked()
                LumarokFocusRing {
                    controlRadius: 11
                }
            }
        }

        Rectangle {
            Layout.fillWidth: true
            height: 1
            color: Qt.rgba(1, 1, 1, 0.25 * 0.5)
        }

        // 3: the tab bar.
        Row {
            Layout.leftMargin: 20
            Layout.topMargin: 10
            Layout.bottomMargin: 10
            spacing: 8
            Repeater {
                id: tabRepeater
                model: detail.tabs
                Controls.AbstractButton {
                    id: tabButton
                    required property string modelData
                    readonly property bool selected: detail.selectedTab === modelData
                    objectName: "matchDetailTab:" + modelData
                    // As wide as its label in the chosen tab's weight, chosen or not: choosing a
                    // tab moves none of them under the pointer.
                    implicitWidth: Math.max(tabLabel.implicitWidth, Math.ceil(chosenLabelWidth.advanceWidth)) + 28
                    implicitHeight: tabLabel.implicitHeight + 16
                    onClicked: { LumarokPressRule.acted(tabButton); detail.selectTab(modelData) }
                    Keys.onReturnPressed: clicked()
                    Keys.onEnterPressed: clicked()
                    LumarokFocusRing {
                        controlRadius: height / 2
                    }
                    background: Rectangle {
                        radius: height / 2
                        color: tabButton.selected ? Qt.rgba(1, 1, 1, 0.10) : "transparent"
                    }
                    TextMetrics {
                        id: chosenLabelWidth
                        text: tabLabel.text
                        font.pixelSize: LumarokTextStyle.subheadline
                        font.weight: Font.DemiBold
                    }
                    contentItem: Item {
                        Text {
                            id: tabLabel
                            anchors.centerIn: parent
                            text: L.t(detail.tabTitleKey(tabButton.modelData))
                            textFormat: Text.PlainText
                            font.pixelSize: LumarokTextStyle.subheadline
                            font.weight: tabButton.selected ? Font.DemiBold : Font.Normal
                            color: tabButton.selected ? LumarokPalette.textPrimary : LumarokPalette.textSecondary
                        }
                    }
                }
            }
        }

        Rectangle {
            Layout.fillWidth: true
            height: 1
            color: Qt.rgba(1, 1, 1, 0.15 * 0.5)
        }

        // 5: the body.
        Loader {
            objectName: "matchDetailBody"
            Layout.fillWidth: true
            Layout.fillHeight: true
            sourceComponent: detail.bodyState === "loading" ? loadingBody
                           : detail.bodyState === "failed" ? failedBody
                           : detail.bodyState === "loaded" ? (detail.selectedTab === "stats" ? statsBody
                                                              : detail.selectedTab === "compare" ? compareBody
                                                              : scoreboardBody)
                           : null
        }
    }

    Component {
        id: loadingBody
        Item {
            objectName: "matchDetailLoading"
            Column {
                anchors.centerIn: parent
                spacing: 8
                LumarokBusyIndicator {
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: 28
                    height: 28
                    running: true
                }
                LocalizedText {
                    anchors.horizontalCenter: parent.horizontalCenter
                    key: "dashboard.match_detail.loading"
                    font.pixelSize: LumarokTextStyle.subheadline
                    color: LumarokPalette.textSecondary
                }
            }
        }
    }
    Component {
        id: failedBody
        Item {
            objectName: "matchDetailFailed"
            Column {
                anchors.centerIn: parent
                width: parent.width - 48
                spacing: 12
                Text {
                    objectName: "matchDetailFailure"
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    text: detail.failureText
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font.pixelSize: LumarokTextStyle.subheadline
                    color: LumarokPalette.red
                }
                LumarokGhostButton {
                    objectName: "matchDetailRetry"
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: L.t("riot.action.refresh")
                    onClicked: detail.retry()
                }
            }
        }
    }
    Component {
        id: scoreboardBody
        DashboardMatchScoreboardView { hub: sheet.hub }
    }
    Component {
        id: statsBody
        DashboardMatchStatsTableView { hub: sheet.hub }
    }
    Component {
        id: compareBody
        DashboardMatchCompareView { hub: sheet.hub }
    }
}
