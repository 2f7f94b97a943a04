import QtQuick
import Lumarok.Kit
import Lumarok.Dashboard

// The dashboard page: the tab picker (overview, match history) and the refresh button in
// the header, and only the selected tab's view below. Showing the page refreshes the
// match history when needed and loads the item catalog; leaving it stops waiting.
LumarokFeaturePage {
    id: page
    objectName: "dashboardPage"
    // The shell's collaborators; each may be absent.
    property var hub: null
    property var overlay: null
    property var permissionMonitor: null
    // The application's hot-key refresh, a function without arguments.
    property var refreshHotkeys: null

    readonly property alias viewModel: pageModel

    titleKey: "dashboard.title"
    subtitleKey: "dashboard.subtitle"
    ornamentStyle: CrystalOrnamentView.Muted
    scrolls: true

    DashboardViewModel {
        id: pageModel
        hub: page.hub
    }

    Component.onCompleted: pageModel.shown()
    Component.onDestruction: pageModel.hidden()

    tabs: Component {
        LumarokTabPicker {
            objectName: "dashboardTabPicker"
            options: pageModel.tabs
            selection: pageModel.selectedTab
            title: function(option) { return L.t(pageModel.tabTitleKey(option)) }
            onActivated: function(option) { pageModel.selectTab(option) }
        }
    }

    trailing: Component {
        LumarokToolbarIconButton {
            id: refreshButton
            objectName: "dashboardRefreshButton"
            symbol: "qrc:/resources/images/arrow.clockwise.svg"
            enabled: !pageModel.isRefreshing
            Accessible.name: L.t("riot.action.refresh")
            hoverEnabled: true
            LumarokToolTip {
                text: L.t("riot.action.refresh")
                visible: parent.hovered
            }
            onClicked: pageModel.refresh()

            Binding {
                target: refreshButton.contentItem
                property: "rotation"
                value: 0
                when: !pageModel.isRefreshing
            }
            RotationAnimator {
                target: refreshButton.contentItem
                from: 0
                to: 360
                duration: 800
                loops: Animation.Infinite
                running: pageModel.isRefreshing
            }
        }
    }

    Loader {
        objectName: "dashboardTabContent"
        width: parent.width
        sourceComponent: pageModel.selectedTab === "matchHistory" ? matchHistoryTab : overviewTab
    }

    Component {
        id: overviewTab
        DashboardOverviewTabView {
            hub: page.hub
            overlay: page.overlay
            permissionMonitor: page.permissionMonitor
            refreshHotkeys: page.refreshHotkeys
        }
    }
    Component {
        id: matchHistoryTab
        DashboardMatchHistoryTabView {
            hub: page.hub
        }
    }
}
