import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Lumarok.Kit
import Lumarok.Dashboard

// The dashboard's overview: the profile hero (or the signed-out card), the connection
// pills, the top masteries, the last match and the application's status, top to bottom;
// a section without content takes no room. Everything comes from the view model.
ColumnLayout {
    id: tab
    objectName: "dashboardOverviewTab"
    property alias hub: overview.hub
    property alias overlay: overview.overlay
    property alias permissionMonitor: overview.permissionMonitor
    property var refreshHotkeys: null
    readonly property alias viewModel: overview

    spacing: 16

    DashboardOverviewViewModel {
        id: overview
        locale: localeManager.resolvedLocale
        hotkeyRefresh: tab.refreshHotkeys
    }

    // 1: the profile hero, or the signed-out card.
    DashboardProfileHeroView {
        Layout.fillWidth: true
        visible: overview.showsProfileHero
        model: overview.hero
    }

    ColumnLayout {
        objectName: "dashboardSignedOutCard"
        Layout.fillWidth: true
        visible: !overview.showsProfileHero
        spacing: 10

        CrystalOrnamentView {
            Layout.alignment: Qt.AlignHCenter
            Layout.preferredWidth: Math.min(tab.width, 320)
            Layout.preferredHeight: Layout.preferredWidth * 28 / 520
            style: CrystalOrnamentView.Muted
        }
        AppGlassCard {
            id: signedOutCard
            Layout.fillWidth: true
            implicitWidth: signedOutContent.implicitWidth + 32
            implicitHeight: signedOutContent.implicitHeight + 32
            ColumnLayout {
                id: signedOutContent
                width: signedOutCard.width - 32
                spacing: 8
                LocalizedText {
                    key: "riot.profile.not_logged_in"
                    font.family: LumarokTextStyle.serifFamily
                    font.pixelSize: 15
                    font.weight: Font.DemiBold
                    color: LumarokPalette.textPrimary
                }
                LocalizedText {
                    Layout.fillWidth: true
                    key: "dashboard.profile.login_hint"
                    font.pixelSize: LumarokTextStyle.subheadline
                    color: LumarokPalette.textSecondary
                    wrapMode: Text.Wrap
                }
                LumarokGoldButton {
                    objectName: "dashboardSignedOutRefresh"
                    Layout.topMargin: 4
                    text: L.t("riot.action.refresh")
                    onClicked: overview.refresh()
                }
            }
        }
    }

    // 2: the connection pills, 150 to 240 px columns, as many as fit.
    Flow {
        id: pills
        objectName: "dashboardConnectionPills"
        Layout.fillWidth: true
        spacing: 8
        readonly property int columns: Math.max(1, Math.floor((width + spacing) / (150 + spacing)))
        readonly property real columnWidth: Math.min(240, (width - (columns - 1) * spacing) / columns)

        Repeater {
            model: overview.pills
            Item {
                required property var modelData
                width: pills.columnWidth
                height: pill.implicitHeight
                SettingsStatusPill {
                    id: pill
                    titleKey: modelData.titleKey
                    isActive: modelData.isActive
                }
            }
        }
    }

    // 3: the top masteries, only when there are some.
    AppGlassCard {
        id: masteriesCard
        objectName: "dashboardMasteriesCard"
        Layout.fillWidth: true
        visible: overview.masteries.length > 0
        implicitWidth: masteriesContent.implicitWidth + 32
        implicitHeight: masteriesContent.implicitHeight + 32
        ColumnLayout {
            id: masteriesContent
            width: masteriesCard.width - 32
            spacing: 12
            LocalizedText {
                key: "dashboard.profile.top_mastery"
                font.family: LumarokTextStyle.serifFamily
                font.pixelSize: 15
                font.weight: Font.DemiBold
                color: LumarokPalette.textPrimary
            }
            Row {
                spacing: 18
                Repeater {
                    model: overview.masteries
                    Column {
                        required property var modelData
                        objectName: "masteryTile:" + modelData.championId
                        spacing: 4
                        width: 72
                        DashboardRemoteImage {
                            anchors.horizontalCenter: parent.horizontalCenter
                            width: 56
                            height: 56
                            url: modelData.iconURL
                            cornerRadius: 10
                            contentRevision: overview.contentRevision
                        }
                        Text {
                            anchors.horizontalCenter: parent.horizontalCenter
                            text: modelData.levelText
                            textFormat: Text.PlainText
                            font.pixelSize: LumarokTextStyle.caption
                            font.bold: true
                            color: LumarokPalette.gold
                        }
                        Text {
                            width: parent.width
                            horizontalAlignment: Text.AlignHCenter
                            text: modelData.pointsText
                            textFormat: Text.PlainText
                            font.pixelSize: LumarokTextStyle.caption
                            minimumPixelSize: 8
                            fontSizeMode: Text.HorizontalFit
                            elide: Text.ElideRight
                            color: LumarokPalette.textSecondary
                        }
                    }
                }
            }
        }
    }

    // 4: the last match, only when there is one.
    AppGlassCard {
        id: lastMatchCard
        objectName: "dashboardLastMatchCard"
        Layout.fillWidth: true
        visible: overview.hasLastMatch
        implicitWidth: lastMatchContent.implicitWidth + 32
        implicitHeight: lastMatchContent.implicitHeight + 32
        ColumnLayout {
            id: lastMatchContent
            width: lastMatchCard.width - 32
            spacing: 10
            LocalizedText {
                key: "dashboard.match_summary.title"
                font.pixelSize: 15
                font.weight: Font.DemiBold
                color: LumarokPalette.textPrimary
            }
            RowLayout {
                Layout.fillWidth: true
                DashboardStatColumn {
                    visible: overview.lastMatchHasChampion
                    labelKey: "riot.live.champion"
                    value: overview.lastMatchChampion
                }
                Item { Layout.fillWidth: true }
                DashboardStatColumn {
                    labelKey: "dashboard.match_summary.kda"
                    value: overview.lastMatchKda
                }
            }
            RowLayout {
                Layout.fillWidth: true
                DashboardStatColumn {
                    labelKey: "overlay.widget.stats.cs_per_min"
                    value: overview.lastMatchCsPerMinute
                }
                Item { Layout.fillWidth: true }
                DashboardStatColumn {
                    labelKey: "dashboard.match_summary.total_gold"
                    value: overview.lastMatchTotalGold
                }
            }
        }
    }

    // 5: the application's status, a disclosure that starts collapsed.
    AppGlassCard {
        id: statusCard
        objectName: "dashboardStatusCard"
        Layout.fillWidth: true
        implicitWidth: statusContent.implicitWidth + 32
        implicitHeight: statusContent.implicitHeight + 32
        ColumnLayout {
            id: statusContent
            width: statusCard.width - 32
            spacing: 10

            T.AbstractButton {
                objectName: "dashboardStatusDisclosure"
                property bool expanded: false
                id: disclosure
                Layout.fillWidth: true
                implicitHeight: disclosureRow.implicitHeight
                onClicked: { LumarokPressRule.acted(disclosure); expanded = !expanded }
                Keys.onReturnPressed: clicked()
                Keys.onEnterPressed: clicked()
                LumarokPointingHand {}
                LumarokFocusRing {}
                Row {
                    id: disclosureRow
                    spacing: 8
                    DashboardDisclosureChevron {
                        anchors.verticalCenter: parent.verticalCenter
                        expanded: disclosure.expanded
                    }
                    LocalizedText {
                        anchors.verticalCenter: parent.verticalCenter
                        key: "settings.dashboard.status.title"
                        font.pixelSize: 15
                        font.weight: Font.DemiBold
                        color: LumarokPalette.textPrimary
                    }
                }
            }

            Repeater {
                model: disclosure.expanded ? overview.statusRows : []
                SettingsStatusRow {
                    required property var modelData
                    label: L.t(modelData.labelKey)
                    value: L.t(modelData.valueKey)
                }
            }

            Flow {
                Layout.fillWidth: true
                visible: disclosure.expanded
                spacing: 8
                LumarokGhostButton {
                    objectName: "dashboardOpenAccessibility"
                    visible: overview.offersPrivacySettings
                    text: L.t("app.control.action.open_accessibility")
                    onClicked: overview.openAccessibilitySettings()
                }
                LumarokGhostButton {
                    objectName: "dashboardOpenInputMonitoring"
                    visible: overview.offersPrivacySettings
                    text: L.t("app.control.action.open_input_monitoring")
                    onClicked: overview.openInputMonitoringSettings()
                }
                LumarokGhostButton {
                    objectName: "dashboardRefreshPermissions"
                    text: L.t("app.control.action.refresh_permissions")
                    onClicked: overview.refreshPermissions()
                }
            }
        }
    }
}
