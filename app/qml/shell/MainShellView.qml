import QtQuick
import QtQuick.Layouts
import QtQuick.Controls.Basic as Controls
import Lumarok.Kit
import Lumarok.Shell
import "qrc:/qml/dashboard"
import "qrc:/qml/buildscreens"

// The main shell: the sidebar column (220 px, hidden and shown with a 0.2 s ease) beside
// the page of the selected section. The page is built anew on every change of the
// selection, so its own state starts over, and on every change of the language, so all
// of it shows the new one; the shell's model (selection, sidebar, sign-in, the running
// diagnostics export) stays.
// Page headers find the account bar, the shows-account flag and the open-account action
// in the kit's LumarokShellEnvironment. The champion-select sheet is a modal popup over
// the window while the coordinator presents it; dismissing it clears that flag.
Item {
    id: shellView
    objectName: "mainShell"
    readonly property alias model: shellModel
    // The application's coordinators (the engine's context properties; a scene without
    // them shows the placeholder pages and no update section or alert).
    readonly property var overlay: typeof overlayCoordinator !== "undefined" ? overlayCoordinator : null
    readonly property var recording: typeof recordingCoordinator !== "undefined" ? recordingCoordinator : null
    readonly property var updates: typeof updateCoordinator !== "undefined" ? updateCoordinator : null
    // The start's word about a damaged settings file (SettingsFileNotice), if any.
    readonly property var settingsNotice: typeof settingsFileNotice !== "undefined" ? settingsFileNotice : null

    MainShellModel {
        id: shellModel
        services: shellServices
    }

    Binding {
        target: LumarokShellEnvironment
        property: "showsShellAccount"
        value: shellModel.showsShellAccount
    }
    Binding {
        target: LumarokShellEnvironment
        property: "openAccount"
        value: shellModel.openAccount
    }
    Binding {
        target: LumarokShellEnvironment
        property: "accountBar"
        value: accountBarComponent
    }

    Component {
        id: accountBarComponent
        LumarokShellAccountBar {
            shell: shellModel
        }
    }

    LumarokAppBackground {
        anchors.fill: parent
    }

    RowLayout {
        anchors.fill: parent
        spacing: 0

        SettingsSidebarView {
            id: sidebar
            objectName: "settingsSidebar"
            shell: shellModel
            Layout.fillHeight: true
            Layout.preferredWidth: shellModel.sidebarVisible ? 220 : 0
            visible: Layout.preferredWidth > 0
            clip: true
            Behavior on Layout.preferredWidth {
                NumberAnimation { duration: 200; easing.type: Easing.InOutQuad }
            }
        }

        // The restore button's inset, only while the sidebar is hidden.
        Item {
            Layout.fillHeight: true
            Layout.preferredWidth: shellModel.sidebarVisible ? 0 : 34
            visible: !shellModel.sidebarVisible

            LumarokSidebarToggleButton {
                id: restoreButton
                objectName: "sidebarRestoreButton"
                x: 6
                y: 6 + (parent.height - height) / 2
                isSidebarVisible: false
                onClicked: shellModel.sidebarVisible = true
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: 0

            // A damaged settings file the start found, above the page until closed.
            RowLayout {
                objectName: "settingsFileNotice"
                visible: shellView.settingsNotice !== null && shellView.settingsNotice.shown
                Layout.fillWidth: true
                Layout.margins: 20
                Layout.bottomMargin: 0
                spacing: 12
                Text {
                    objectName: "settingsFileNoticeText"
                    Layout.fillWidth: true
                    text: shellView.settingsNotice === null ? ""
                        : shellView.settingsNotice.keptAsName === "" ? L.t(shellView.settingsNotice.messageKey)
                        : L.format(shellView.settingsNotice.messageKey, [shellView.settingsNotice.keptAsName])
                    textFormat: Text.PlainText
                    font.pixelSize: LumarokTextStyle.caption
                    color: LumarokPalette.red
                    wrapMode: Text.WordWrap
                }
                LumarokGhostButton {
                    objectName: "settingsFileNoticeDismiss"
                    Layout.alignment: Qt.AlignVCenter
                    text: L.t("common.close")
                    onClicked: shellView.settingsNotice.dismiss()
                }
            }

            Loader {
                id: pageLoader
                objectName: "pageLoader"
                Layout.fillWidth: true
                Layout.fillHeight: true
                sourceComponent: shellModel.page === "dashboard" ? dashboardPage
                               : shellModel.page === "myBuilds" ? myBuildsPage
                               : shellModel.page === "account" ? accountPage
                               : shellModel.page === "appSettings" ? appSettingsPage
                               : shellModel.page === "overlay" && shellView.overlay ? overlayPage
                               : shellModel.page === "recording" && shellView.recording ? recordingPage
                               : placeholderPage
            }

            // The outcome of a link the system opened, below the page: it takes room of
            // its own, so it covers none of the page's controls.
            LinkImportStatusView {
                id: linkImportStatus
                objectName: "linkImportStatus"
                Layout.alignment: Qt.AlignRight
                Layout.margins: 20
                Layout.topMargin: 12
                Layout.preferredWidth: implicitWidth
                Layout.preferredHeight: implicitHeight
                maximumWidth: Math.min(520, shellView.width - 40)
                coordinator: typeof tftCompCoordinator !== "undefined" ? tftCompCoordinator : null
            }
        }
    }

    // The chevron that hid or showed the sidebar by keys hands the focus to the one that
    // stands in for it now, once that one is shown.
    property bool sidebarFocusPending: false
    Connections {
        target: shellModel
        function onSidebarVisibleChanged() {
            const window = shellView.Window.window
            const focused = window ? window.activeFocusItem : null
            if (shellModel.sidebarVisible) {
                shellView.sidebarFocusPending = focused === restoreButton && restoreButton.visualFocus
                shellView.handSidebarFocus()
            } else if (focused === sidebar.hideButton && sidebar.hideButton.visualFocus) {
                // Once the restore button is shown.
                Qt.callLater(() => restoreButton.forceActiveFocus(Qt.TabFocusReason))
            }
        }
    }
    Connections {
        target: sidebar
        function onVisibleChanged() { shellView.handSidebarFocus() }
    }
    function handSidebarFocus() {
        if (!shellView.sidebarFocusPending || !sidebar.visible)
            return
        shellView.sidebarFocusPending = false
        sidebar.hideButton.forceActiveFocus(Qt.TabFocusReason)
    }

    // A new section builds its page anew, also between two placeholders; so does a new
    // language.
    Connections {
        target: shellModel
        function onSelectionChanged() {
            shellView.rebuildPage()
            linkImportStatus.pageChanged()
            if (typeof lumarokApp !== "undefined")
                lumarokApp.releaseUnusedMemory()
        }
    }
    // A new language keeps the user's place: each scroll area of the page built anew stands
    // where the one of its name stood (the focus, after keys, is found again by the focus
    // keeper, which finds it in view), from the first frame the new page draws.
    property string pageLocale: L.locale
    onPageLocaleChanged: {
        const kept = shellView.scrollPlacesIn(pageLoader.item)
        rebuildPage()
        shellView.keepScrollPlaces(pageLoader.item, kept)
    }
    function rebuildPage() {
        pageLoader.active = false
        pageLoader.active = true
    }

    // The named scroll areas inside `item` (the first of each name), each with its place.
    function scrollPlacesIn(item) {
        const places = []
        const visit = function(node) {
            if (!node)
                return
            if (node.objectName !== "" && node.contentY !== undefined && node.flickableDirection !== undefined
                    && !places.some(place => place.name === node.objectName))
                places.push({ name: node.objectName, x: node.contentX, y: node.contentY })
            for (let i = 0; i < node.children.length; ++i)
                visit(node.children[i])
        }
        visit(item)
        return places
    }
    // Puts each area of `item` named in `places` where it stood, as far as its content
    // reaches, while the new page is laid out (its content grows as its layouts are
    // polished, before the frame is drawn), up to the first frame drawn.
    property var pendingPlaces: []
    function keepScrollPlaces(item, places) {
        const pending = []
        for (const area of shellView.scrollPlacesIn(item)) {
            const place = places.find(kept => kept.name === area.name)
            if (place && (place.x !== 0 || place.y !== 0))
                pending.push({ place: place, area: shellView.findScrollArea(item, area.name) })
        }
        shellView.pendingPlaces = pending
        for (const entry of pending) {
            entry.follow = function() { shellView.placeScrollArea(entry) }
            entry.area.contentHeightChanged.connect(entry.follow)
            entry.area.contentWidthChanged.connect(entry.follow)
            entry.area.heightChanged.connect(entry.follow)
            entry.follow()
        }
    }
    function findScrollArea(item, name) {
        if (!item)
            return null
        if (item.objectName === name && item.contentY !== undefined)
            return item
        for (let i = 0; i < item.children.length; ++i) {
            const found = shellView.findScrollArea(item.children[i], name)
            if (found)
                return found
        }
        return null
    }
    function placeScrollArea(entry) {
        const area = entry.area
        const mostY = Math.max(area.originY, area.originY + area.contentHeight - area.height)
        const mostX = Math.max(area.originX, area.originX + area.contentWidth - area.width)
        area.contentY = Math.max(area.originY, Math.min(entry.place.y, mostY))
        area.contentX = Math.max(area.originX, Math.min(entry.place.x, mostX))
    }
    Connections {
        target: shellView.Window.window
        enabled: shellView.pendingPlaces.length > 0
        function onAfterAnimating() {
            for (const entry of shellView.pendingPlaces) {
                shellView.placeScrollArea(entry)
                entry.area.contentHeightChanged.disconnect(entry.follow)
                entry.area.contentWidthChanged.disconnect(entry.follow)
                entry.area.heightChanged.disconnect(entry.follow)
            }
            shellView.pendingPlaces = []
        }
    }

    Component {
        id: placeholderPage
        SectionPlaceholderPage {
            sectionTitleKey: shellModel.pageTitleKey
        }
    }
    // The dashboard over the application's hub, overlay and permission monitor (the
    // engine's context properties; a scene without them shows the signed-out overview);
    // its permission check ends with the application's hot-key refresh.
    Component {
        id: dashboardPage
        DashboardView {
            readonly property var app: typeof lumarokApp !== "undefined" ? lumarokApp : null
            hub: typeof riotGameDataCoordinator !== "undefined" ? riotGameDataCoordinator : null
            overlay: typeof overlayCoordinator !== "undefined" ? overlayCoordinator : null
            permissionMonitor: app ? app.permissionMonitor : null
            refreshHotkeys: function() { if (app) app.refreshHotkeys() }
        }
    }
    // The build library over the window's one MyBuildsViewModel and the hub's catalog.
    Component {
        id: myBuildsPage
        MyBuildsView {
            viewModel: shellModel.buildsViewModel
            catalog: shellModel.itemPriceCatalog
            services: shellModel.services
        }
    }
    Component {
        id: appSettingsPage
        AppSettingsView {
            updateCoordinator: shellView.updates
        }
    }
    Component {
        id: overlayPage
        OverlaySettingsView {
            coordinator: shellView.overlay
            permissionMonitor: typeof lumarokApp !== "undefined" ? lumarokApp.permissionMonitor : null
            recordingCoordinator: shellView.recording
        }
    }
    Component {
        id: recordingPage
        RecordingSettingsView {
            coordinator: shellView.recording
            overlayCoordinator: shellView.overlay
        }
    }

    // Over every page.
    UpdateAlert {
        coordinator: shellView.updates
    }
    Component {
        id: accountPage
        AccountSettingsView {
            viewModel: shellModel.accountViewModel
            shell: shellModel
        }
    }

    ChampSelectSheet {
        coordinator: shellModel.champSelectCoordinator
        catalog: shellModel.itemPriceCatalog
    }

    Component.onCompleted: shellModel.shown()
}
