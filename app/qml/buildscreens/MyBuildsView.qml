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
    // The League tab is its own scrolling list.
    scrollsItself: screenModel.selectedTab !== "tft"
    keyScrollArea: scrollsItself && tabContent.item?.objectName === "buildsLeagueTab" ? tabContent.item : null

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
        id: tabContent
        objectName: "buildsTabContent"
        width: parent.width
        height: screenModel.selectedTab === "tft" ? implicitHeight : page.contentAreaHeight
        sourceComponent: screenModel.selectedTab === "tft" ? tftTab : leagueTab
    }

    Component {
        id: tftTab
        TftCompLibraryView {
            objectName: "buildsTftLibrary"
            services: page.services
        }
    }

    // The League tab is one list, the page's scrolling area: it makes the rows of the
    // user's builds (MyBuildsCustomRow) as they come into view, so a library of any size
    // opens at once. Its header holds the damage report, the sync status area and the
    // head of the user's builds, its footer the create button and the client's and the
    // online builds. The rows change one by one as the builds do, and the keyboard focus
    // stays on its row (`keepFocus`).
    Component {
        id: leagueTab
        ListView {
            id: list
            objectName: "buildsLeagueTab"
            // The page's 20 px and the glass card's 16 px.
            readonly property real cardInset: 20
            readonly property real rowInset: cardInset + 16

            clip: true
            boundsBehavior: Flickable.StopAtBounds
            topMargin: 12
            bottomMargin: 40
            currentIndex: -1
            keyNavigationEnabled: false
            model: screenModel.customRows
            Controls.ScrollBar.vertical: Controls.ScrollBar {
                policy: list.contentHeight + list.topMargin + list.bottomMargin > list.height
                        ? Controls.ScrollBar.AlwaysOn : Controls.ScrollBar.AlwaysOff
            }

            LumarokListTabOrder {
                list: list
            }

            // ---- The keyboard focus across changes ----
            // The rows change one by one as the builds do: a row stays while its build
            // does, so its focused control keeps the focus (brought along into view when
            // its row moved). The focus moves only for a write the user's key action asked
            // for, which carries that action's token (MyBuildsScreenModel's
            // `ownRowsChanged`), once the list has laid out what it did, and only where the
            // focus fell from a row that write removed or changed ("Löschen", "Aktivieren",
            // which it disables) or, for an import, from the import button: on the same
            // control of the row found again by its key, or the next enabled one of that
            // row that does not act at once ("Bearbeiten" after "Aktivieren"), marked as a
            // focus by keys. After a deletion the list itself holds the focus, marked, with
            // the next build of the champion in view (the previous one when it was the
            // last), else the next or previous build, and Tab goes on to that build's
            // "Bearbeiten" (no build left: the create button); after an import the same
            // with the first build it made. So the same key pressed again deletes or
            // activates nothing. A change without a token (a sync, a click, another
            // screen's write, or rows a sync changed in the same re-read) moves no focus.
            // After any import the first imported build comes into view.

            // The row control that had the focus last: its row's `key`, its name ("delete"),
            // whether it had the focus by keys, the rows to go to should its row go.
            property var focusRecord: null
            property bool changing: false
            property bool focusWasInView: false
            // The screen's own write shown by the change being laid out: its token, the
            // keys of its rows and whether it imported.
            property var ownChange: null

            // The list's row that holds the item, or null.
            function rowOf(item) {
                for (let step = item; step; step = step.parent)
                    if (step.parent === list.contentItem && step.kind !== undefined && step.key !== undefined)
                        return step
                return null
            }
            // The name of the row control the item is ("delete"), or "".
            function controlName(item) {
                const row = list.rowOf(item)
                if (!row || !item.objectName)
                    return ""
                const name = item.objectName.split(":")[0]
                return row.control(name) === item ? name : ""
            }
            function liesInView(item) {
                const shown = item.mapToItem(list, 0, 0, item.width, item.height)
                return shown.y >= 0 && shown.y + shown.height <= list.height
            }
            // What the window holds when the list let the focus go: nothing, the list or
            // an item around it, or a control of the list's header that its own key
            // disabled (the import button once its field is emptied).
            function focusFell(item) {
                const window = list.Window.window
                if (!item || item === list.contentItem || (window && item === window.contentItem))
                    return true
                for (let step = list; step; step = step.parent)
                    if (step === item)
                        return true
                return !item.enabled
            }

            function noteFocus() {
                const window = list.Window.window
                const item = window ? window.activeFocusItem : null
                const name = list.controlName(item)
                if (name !== "")
                    list.focusRecord = { key: list.rowOf(item).key, control: name, byKeys: item.visualFocus === true,
                                         fallback: [] }
            }

            // The first build row from `from` on in steps of `step`, leaving out the rows
            // `first` to `last`; of the champion only, and then only while its card lasts,
            // when one is given.
            function buildRowFrom(from, step, first, last, championId) {
                const rows = screenModel.customRows
                for (let i = from; i >= 0 && i < rows.count; i += step) {
                    if (i >= first && i <= last)
                        continue
                    if (championId !== undefined && rows.get(i, "championId") !== championId)
                        return ""
                    if (rows.get(i, "kind") === "build")
                        return rows.get(i, "key")
                }
                return ""
            }
            function noteRemoval(first, last) {
                const record = list.focusRecord
                const at = record ? screenModel.rowOfKey(record.key) : -1
                if (at < first || at > last)
                    return
                const championId = screenModel.customRows.get(at, "championId")
                record.fallback = [list.buildRowFrom(last + 1, 1, first, last, championId),
                                   list.buildRowFrom(first - 1, -1, first, last, championId),
                                   list.buildRowFrom(last + 1, 1, first, last, undefined),
                                   list.buildRowFrom(first - 1, -1, first, last, undefined)].filter(key => key !== "")
            }
            // The first row in the list's order among the keys, -1 when none is there.
            function firstRowOf(keys) {
                let first = -1
                for (const key of keys) {
                    const at = screenModel.rowOfKey(key)
                    if (at >= 0 && (first < 0 || at < first))
                        first = at
                }
                return first
            }

            function beginChange() {
                if (list.changing)
                    return
                list.changing = true
                const window = list.Window.window
                const focused = window ? window.activeFocusItem : null
                list.focusWasInView = list.controlName(focused) !== "" && list.liesInView(focused)
                if (window)
                    window.update()
            }

            // After the list has laid out the change.
            function keepFocus() {
                const own = list.ownChange
                list.ownChange = null
                const window = list.Window.window
                const focused = window ? window.activeFocusItem : null
                const imported = own && own.imported ? list.firstRowOf(own.keys) : -1
                if (imported >= 0)
                    list.reveal(imported)
                if (list.controlName(focused) !== "") {
                    if (list.focusWasInView && !list.liesInView(focused))
                        revealer.reveal(focused)
                } else if (own && list.focusFell(focused)) {
                    const record = list.focusRecord
                    if (record && own.keys.includes(record.key)) {
                        if (LumarokFocus.landKeyAction(list, own.token)) {
                            if (screenModel.rowOfKey(record.key) >= 0)
                                list.land(record, false)
                            else
                                list.holdFor(record.fallback)
                        }
                    } else if (imported >= 0 && LumarokFocus.landKeyAction(list, own.token)) {
                        list.holdFor([screenModel.customRows.get(imported, "key")])
                    }
                }
                // Its work is done: the token moves the focus no more.
                if (own)
                    LumarokFocus.endKeyAction(list, own.token)
            }

            // Gives the focus to the recorded control (or where it stood): by the user's Tab
            // (`byTab`) the control itself, else, a landing after a key, through the focus
            // keeper and never on a control that acts at once.
            function land(record, byTab) {
                let at = screenModel.rowOfKey(record.key)
                for (let i = 0; at < 0 && i < record.fallback.length; ++i)
                    at = screenModel.rowOfKey(record.fallback[i])
                let control = null
                if (at < 0) {
                    list.positionViewAtEnd()
                    control = list.footerItem ? list.footerItem.createAction : null
                } else {
                    list.positionViewAtIndex(at, ListView.Contain)
                    const row = list.itemAtIndex(at)
                    control = row ? row.focusableControl(record.control, !byTab) : null
                }
                if (!control)
                    return
                if (byTab)
                    control.forceActiveFocus(Qt.TabFocusReason)
                else
                    LumarokFocus.land(control, record.byKeys ? Qt.TabFocusReason : Qt.OtherFocusReason)
            }

            // After a deletion or an import by keys: the list itself holds the focus,
            // marked, with the first of the builds named by `keys` that stands in view, and
            // Tab goes on to its "Bearbeiten"; with none of them, the create button takes it.
            function holdFor(keys) {
                let at = -1
                for (let i = 0; at < 0 && i < keys.length; ++i)
                    at = screenModel.rowOfKey(keys[i])
                if (at < 0) {
                    list.land({ key: "", control: "", byKeys: true, fallback: [] }, false)
                    return
                }
                list.focusRecord = { key: screenModel.customRows.get(at, "key"), control: "edit", byKeys: true,
                                     fallback: [] }
                list.positionViewAtIndex(at, ListView.Contain)
                if (LumarokFocus.land(list, Qt.TabFocusReason))
                    list.heldFromRow = true
            }

            // Brings the row into view; the status line above the rows shows with it
            // where both fit, and where it does not fit whole it is scrolled out of view
            // (the row comes first).
            function reveal(index) {
                list.positionViewAtIndex(index, ListView.Contain)
                const row = list.itemAtIndex(index)
                const status = list.headerItem ? list.headerItem.statusArea : null
                if (!row || !status || !status.visible || status.height <= 0)
                    return
                const statusTop = status.mapToItem(list.contentItem, 0, 0).y
                const statusBottom = statusTop + status.height
                const viewTop = list.contentY
                if (statusBottom <= viewTop || statusTop >= viewTop)
                    return // out of view above, or whole
                const rowBottom = row.y + row.height
                if (rowBottom - statusTop <= list.height)
                    list.contentY = Math.max(statusTop, list.originY - list.topMargin)
                else
                    list.contentY = Math.min(statusBottom, row.y)
            }

            // Whether the list itself took the focus straight from a row's control (its row
            // scrolled away, deleted or built anew) or holds it for a build after a deletion
            // or an import by keys (`holdFor`), not from elsewhere (a popup whose opener's
            // row went gives it to the list as a whole, unmarked).
            property bool heldFromRow: false
            property bool rowHadFocus: false
            Connections {
                target: list.Window.window
                function onActiveFocusItemChanged() {
                    const focused = list.Window.window.activeFocusItem
                    if (focused === list)
                        list.heldFromRow = list.rowHadFocus
                    list.rowHadFocus = list.controlName(focused) !== ""
                    Qt.callLater(list.noteFocus)
                }
            }
            Connections {
                target: list.changing ? list.Window.window : null
                function onAfterAnimating() {
                    list.changing = false
                    list.keepFocus()
                }
            }
            Connections {
                target: screenModel.customRows
                function onRowsAboutToBeRemoved(parent, first, last) {
                    list.beginChange()
                    list.noteRemoval(first, last)
                }
                function onRowsAboutToBeMoved() { list.beginChange() }
                function onRowsAboutToBeInserted() { list.beginChange() }
                function onDataChanged() { list.beginChange() }
                function onModelAboutToBeReset() { list.beginChange() }
            }
            Connections {
                target: screenModel
                function onOwnRowsChanged(keyAction, keys, imported) {
                    list.ownChange = { token: keyAction, keys: keys, imported: imported }
                    // Laid out with the change's next frame; a write that changed no row
                    // is done now.
                    list.beginChange()
                }
            }
            // Where the list itself holds the focus (its row was scrolled away and made
            // no more, or went by a click or a sync), it shows the focus mark, and Tab and
            // Shift+Tab go back to that row's control. Given the focus as a whole by a
            // popup that closed, it shows none; Tab goes back all the same.
            LumarokFocusRing {
                objectName: "buildsListFocusRing"
                // On the list itself, not on its scrolling content.
                parent: list
                z: 2
                control: list
                outset: -2
                // The list is a focus scope: it has the active focus also while a row's
                // control has it.
                shown: list.activeFocus && list.Window.window?.activeFocusItem === list && list.heldFromRow
                       && !!list.focusRecord && list.focusRecord.byKeys
            }
            Keys.onTabPressed: (event) => { event.accepted = list.returnToRow() }
            Keys.onBacktabPressed: (event) => { event.accepted = list.returnToRow() }
            function returnToRow() {
                const window = list.Window.window
                if (!list.focusRecord || !window || window.activeFocusItem !== list)
                    return false
                list.focusRecord.byKeys = true
                list.land(list.focusRecord, true)
                return true
            }

            LumarokScrollIntoView {
                id: revealer
            }

            // The glass card of the user's builds, from the header's part of it to the
            // footer's: one plain plate, so it costs the same at any length.
            Rectangle {
                objectName: "buildsCustomCard"
                parent: list.contentItem
                z: -1
                visible: !!list.headerItem && !!list.footerItem
                x: list.cardInset
                y: list.headerItem ? list.headerItem.y + list.headerItem.cardTop : 0
                width: list.width - 2 * list.cardInset
                height: list.footerItem ? list.footerItem.y + list.footerItem.cardBottom - y : 0
                radius: 6
                color: LumarokPalette.withOpacity(LumarokPalette.glassFill, 0.6)
                border.width: 1
                border.color: LumarokPalette.goldHairline
            }

            header: Item {
                // Where the builds' glass card starts.
                readonly property real cardTop: headColumn.y + customGroup.y + customHead.y
                // The status line of the last action (an import's count), below the import.
                readonly property Item statusArea: customSection.statusCard
                width: list.width
                implicitHeight: headColumn.y + headColumn.implicitHeight

                ColumnLayout {
                    id: headColumn
                    x: list.cardInset
                    width: list.width - 2 * list.cardInset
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

                    // The sync status area: a hint while sync is off or no one is signed in.
                    // The status of the last action (sync, import, apply) stands below the
                    // import (MyBuildsCustomSection), where its coming pushes nothing the
                    // user may be pointing at.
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
                    }

                    ColumnLayout {
                        id: customGroup
                        objectName: "buildsCustomGroup"
                        Layout.fillWidth: true
                        spacing: 10
                        LumarokEyebrowLabel {
                            objectName: "settingsGroupTitle"
                            Layout.fillWidth: true
                            caption: L.t("builds.section.custom")
                            elide: Text.ElideRight
                        }
                        Item {
                            id: customHead
                            Layout.fillWidth: true
                            implicitHeight: customSection.implicitHeight + 16
                            MyBuildsCustomSection {
                                id: customSection
                                x: 16
                                y: 16
                                width: parent.width - 32
                                screen: screenModel
                            }
                        }
                    }
                }
            }

            delegate: MyBuildsCustomRow {
                screen: screenModel
                inset: list.rowInset
            }

            footer: Item {
                // Where the builds' glass card ends.
                readonly property real cardBottom: createButton.y + createButton.height + 16
                readonly property Item createAction: createButton
                width: list.width
                implicitHeight: footColumn.implicitHeight > 0 ? footColumn.y + footColumn.implicitHeight : cardBottom

                LumarokGoldButton {
                    id: createButton
                    objectName: "buildsCreateButton"
                    x: list.rowInset
                    y: 14
                    text: L.t("builds.action.create")
                    onClicked: screenModel.createBuild()
                }

                ColumnLayout {
                    id: footColumn
                    x: list.cardInset
                    y: createButton.y + createButton.height + 16 + 20
                    width: list.width - 2 * list.cardInset
                    spacing: 20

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
                            MyBuildsOnlineRow {
                                Layout.fillWidth: true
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
