import QtQuick
import QtQuick.Layouts
import QtQuick.Controls.Basic as Controls
import QtQuick.Templates as T
import Lumarok.Kit
import Lumarok.BuildScreens
import "../tftscreens"

// The build library page: the tab picker (League builds, TFT) in the header. The League
// tab shows the build file's damage report until dismissed, the sync status area, the
// user's builds (MyBuildsCustomSection), and the client's item sets and the online builds
// that are not already among them. The first display of the League tab reloads, and so
// does every return to it. The page is built anew each time its section opens.
LumarokFeaturePage {
    id: page
    objectName: "myBuildsPage"
    // The window's MyBuildsViewModel and the hub's item catalog; each may be absent.
    property var viewModel: null
    property var catalog: null
    // The application's ShellServices, for the TFT tab.
    property var services: null

    readonly property alias screen: screenModel

    titleKey: "builds.title"
    subtitleKey: "builds.subtitle"
    ornamentStyle: CrystalOrnamentView.Muted
    scrolls: true

    MyBuildsScreenModel {
        id: screenModel
        viewModel: page.viewModel
        catalog: page.catalog
        locale: L.locale
    }

    Component.onCompleted: screenModel.shown()

    tabs: Component {
        LumarokTabPicker {
            objectName: "buildsTabPicker"
            options: screenModel.tabs
            selection: screenModel.selectedTab
            title: function(option) { return L.t(screenModel.tabTitleKey(option)) }
            onActivated: function(option) { screenModel.selectTab(option) }
        }
    }

    Loader {
        objectName: "buildsTabContent"
        width: parent.width
        sourceComponent: screenModel.selectedTab === "tft" ? tftTab : leagueTab
    }

    Component {
        id: tftTab
        TftCompLibraryView {
            objectName: "buildsTftLibrary"
            services: page.services
        }
    }

    Component {
        id: leagueTab
        Item {
            objectName: "buildsLeagueTab"
            implicitHeight: leagueColumn.implicitHeight + 40

            ColumnLayout {
                id: leagueColumn
                width: parent.width
                spacing: 20

                AppGlassCard {
                    id: damageCard
                    objectName: "buildsLibraryDamage"
                    visible: screenModel.libraryDamageKey !== ""
                    Layout.fillWidth: true
                    implicitWidth: damageContent.implicitWidth + 32
                    implicitHeight: damageContent.implicitHeight + 32

                    RowLayout {
                        id: damageContent
                        width: damageCard.width - 32
                        spacing: 12
                        Text {
                            Layout.fillWidth: true
                            objectName: "buildsLibraryDamageText"
                            text: screenModel.libraryDamageText
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            font.pixelSize: LumarokTextStyle.subheadline
                            color: LumarokPalette.systemOrange
                        }
                        LumarokGhostButton {
                            objectName: "buildsLibraryDamageDismiss"
                            text: L.t("builds.library.dismiss")
                            onClicked: screenModel.dismissLibraryDamage()
                        }
                    }
                }

                // The sync status area: a hint while sync is off or no one is signed in,
                // and the status of the last action (sync, import, apply) below it.
                ColumnLayout {
                    objectName: "buildsSyncStatusArea"
                    Layout.fillWidth: true
                    spacing: 10

                    AppGlassCard {
                        id: hintCard
                        objectName: "buildsSyncHint"
                        visible: screenModel.statusHintKey !== ""
                        Layout.fillWidth: true
                        implicitWidth: hintText.implicitWidth + 32
                        implicitHeight: hintText.implicitHeight + 32
                        Text {
                            id: hintText
                            width: hintCard.width - 32
                            text: screenModel.statusHintKey !== "" ? L.t(screenModel.statusHintKey) : ""
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            font.pixelSize: LumarokTextStyle.subheadline
                            color: LumarokPalette.textSecondary
                        }
                    }
                    LumarokAsyncStatusCard {
                        objectName: "buildsSyncStatusCard"
                        Layout.fillWidth: true
                        uiState: screenModel.syncState
                        loadingTitleKey: "builds.sync.loading"
                        retryTitleKey: screenModel.offersRetry ? "builds.sync.retry" : ""
                        retryAction: screenModel.offersRetry ? function() { screenModel.retrySync() } : null
                    }
                }

                SettingsGroup {
                    objectName: "buildsCustomGroup"
                    titleKey: "builds.section.custom"
                    MyBuildsCustomSection {
                        Layout.fillWidth: true
                        screen: screenModel
                    }
                }

                SettingsGroup {
                    objectName: "buildsLocalGroup"
                    titleKey: "builds.section.local"
                    visible: screenModel.localRows.length > 0

                    Repeater {
                        model: screenModel.localRows
                        RowLayout {
                            required property var modelData
                            objectName: "localBuild:" + modelData.id
                            Layout.fillWidth: true
                            spacing: 12
                            DashboardRemoteImage {
                                visible: modelData.hasChampion
                                Layout.preferredWidth: 44
                                Layout.preferredHeight: 44
                                url: modelData.iconUrl
                                cornerRadius: 8
                                contentRevision: screenModel.contentRevision
                            }
                            ColumnLayout {
                                Layout.fillWidth: true
                                spacing: 4
                                Text {
                                    Layout.fillWidth: true
                                    text: modelData.name
                                    textFormat: Text.PlainText
                                    wrapMode: Text.Wrap
                                    maximumLineCount: 2
                                    elide: Text.ElideRight
                                    font.pixelSize: LumarokTextStyle.subheadline
                                    font.weight: Font.DemiBold
                                    color: LumarokPalette.textPrimary
                                }
                                Text {
                                    Layout.fillWidth: true
                                    text: modelData.itemsText
                                    textFormat: Text.PlainText
                                    wrapMode: Text.Wrap
                                    maximumLineCount: 2
                                    elide: Text.ElideRight
                                    font.pixelSize: LumarokTextStyle.caption
                                    color: LumarokPalette.textSecondary
                                }
                            }
                        }
                    }
                }

                SettingsGroup {
                    objectName: "buildsOnlineGroup"
                    titleKey: "builds.section.online"
                    visible: screenModel.remoteRows.length > 0

                    Repeater {
                        model: screenModel.remoteRows
                        ColumnLayout {
                            required property var modelData
                            objectName: "onlineBuild:" + modelData.id
                            Layout.fillWidth: true
                            spacing: 8
                            RowLayout {
                                Layout.fillWidth: true
                                spacing: 12
                                DashboardRemoteImage {
                                    visible: modelData.iconUrl !== ""
                                    Layout.preferredWidth: 44
                                    Layout.preferredHeight: 44
                                    url: modelData.iconUrl
                                    cornerRadius: 8
                                }
                                ColumnLayout {
                                    Layout.fillWidth: true
                                    spacing: 4
                                    Text {
                                        Layout.fillWidth: true
                                        text: modelData.name
                                        textFormat: Text.PlainText
                                        wrapMode: Text.Wrap
                                        maximumLineCount: 2
                                        elide: Text.ElideRight
                                        font.pixelSize: LumarokTextStyle.subheadline
                                        font.weight: Font.DemiBold
                                        color: LumarokPalette.textPrimary
                                    }
                                    Text {
                                        visible: modelData.championKey !== ""
                                        text: modelData.championKey
                                        textFormat: Text.PlainText
                                        font.pixelSize: LumarokTextStyle.caption
                                        color: LumarokPalette.gold
                                    }
                                }
                            }
                            Row {
                                visible: modelData.showsItemIcons
                                spacing: 6
                                Repeater {
                                    model: modelData.itemIconUrls
                                    DashboardRemoteImage {
                                        required property string modelData
                                        width: 28
                                        height: 28
                                        url: modelData
                                        cornerRadius: 6
                                    }
                                }
                            }
                            Text {
                                visible: !modelData.showsItemIcons && modelData.itemKeysText !== ""
                                Layout.fillWidth: true
                                text: modelData.itemKeysText
                                textFormat: Text.PlainText
                                wrapMode: Text.Wrap
                                maximumLineCount: 2
                                elide: Text.ElideRight
                                font.pixelSize: LumarokTextStyle.caption
                                color: LumarokPalette.textSecondary
                            }
                        }
                    }
                }
            }
        }
    }

    // ---- The build editor sheet ----
    // Up while the screen holds an editor draft (create, edit): the editor's own copy of
    // it, saved through MyBuildsScreenModel::saveEditedBuild.
    LeagueBuildEditorSheet {
        objectName: "buildEditorSheet"
        editor: screenModel.editor
        assets: page.catalog
    }
}
