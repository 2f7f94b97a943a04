import QtQuick
import QtQuick.Layouts
import QtQuick.Controls.Basic as Controls
import Lumarok.Kit
import Lumarok.BuildScreens

// The build editor's content over its model (`editor`, a LeagueBuildEditorModel): a header
// with the build's name as typed, cancel and save (enabled while the draft can be saved)
// and, after a failed save, its text in red; below it, scrolling over the app background,
// three groups: the build (champion, role, name, active mark), the runes and the items.
// `assets` is the item catalog that gives icons and item names. Return in a field saves,
// as the save button does, once the draft differs from the build as opened and can be
// saved (an item slot's open list keeps it); in an unchanged sheet, or with the view
// itself holding the focus, it does nothing.
Item {
    id: view
    property var editor: null
    property var assets: null
    // The sheet's first focus: the name, so that typing goes there and never presses a button.
    readonly property Item firstFocus: nameField
    readonly property int revision: assets ? assets.visualContentRevision : 0

    // Whether Return in the item would save now: a field of this view that leaves Return to
    // it (a slot's search takes it while its list is open, and opens that list as it takes
    // the focus), with changes that can be saved.
    function returnSavesIn(item) {
        return !!view.editor && view.editor.hasChanges && view.editor.canSave
               && LumarokKeyPress.leavesReturnTo(item, view)
    }
    // Return from the focused field would save now.
    readonly property bool returnSaves: view.returnSavesIn(view.focusedItem)

    function saveByKeys() {
        if (view.returnSaves)
            view.editor.save()
    }

    // What the focused control leaves of Return and Enter: a field's, here.
    Keys.onReturnPressed: view.saveByKeys()
    Keys.onEnterPressed: view.saveByKeys()

    // The span of the scrolling content in which blocks and slot rows are made: a screen
    // above the visible area and two below it (`y` its top, `height` its extent), moved by
    // steps of half the visible height (`nearStep`), so that it changes a few times per
    // screen scrolled, not with every pixel. One value, so that a binding never reads the
    // top of one scroll position with the bottom of another: after a jump to the top that
    // would take in every block in between.
    readonly property real nearStepSize: Math.max(40, scroller.height / 2)
    property int nearStep: 0
    readonly property rect nearArea: Qt.rect(0, view.nearStep * view.nearStepSize - scroller.height,
                                             scroller.width, 3 * scroller.height + view.nearStepSize)
    function followScroll() {
        const step = Math.floor(Math.max(0, scroller.contentY) / view.nearStepSize)
        if (step !== view.nearStep)
            view.nearStep = step
    }
    onNearStepSizeChanged: view.followScroll()
    // The blocks within the near span, by index (`x` the first, `y` the last; none while
    // the layout has not placed them), from the tops the block holders know. A block
    // holder is made while its index lies in that range; a block's slot rows take the
    // same from their block (`LeagueBuildEditorItemBlock.nearRows`).
    readonly property point nearBlocks: view.blocksWithin(view.nearArea, blockRows.count)
    // A block reaches to where the next one starts; the last, as far as its slots take it.
    // Only the tops are read (the layout sets them as it lays out), never a height a block
    // takes as it is made.
    function blocksWithin(area, count) {
        let first = -1
        let last = -2
        let holder = count > 0 ? blockRows.itemAt(0) : null
        for (let index = 0; index < count; ++index) {
            const next = index + 1 < count ? blockRows.itemAt(index + 1) : null
            const top = holder ? holder.contentTop : -1
            if (top >= 0) {
                if (top >= area.y + area.height)
                    break
                const bottom = next && next.contentTop > top ? next.contentTop
                                                             : top + view.blockHeight(holder.slotRowCount)
                if (bottom > area.y) {
                    if (first < 0)
                        first = index
                    last = index
                }
            }
            holder = next
        }
        return Qt.point(first, last)
    }
    // Where the keyboard focus is among the blocks: the block's index (-1 outside every
    // block) and its place in the block (the slot row's index, -1 for the title, its
    // remove button and the slot buttons above the rows). The focused block and its
    // neighbours stay made, and so do the focused row and its neighbours (and the rows of
    // the blocks around that Tab and Shift+Tab reach next), wherever the span lies, so
    // that Tab and Shift+Tab always find the next stop.
    property int focusBlock: -1
    property int focusRow: -1
    readonly property Item focusedItem: view.Window.activeFocusItem
    // Followed after the change: a block let go under the focus changes the focus as it
    // goes, which must not reach the bindings that let it go while they run.
    onFocusedItemChanged: Qt.callLater(view.followFocus)
    function followFocus() {
        let row = -1
        for (let item = view.focusedItem; item && item !== view; item = item.parent) {
            if (item.heldBlock !== undefined) {
                view.focusBlock = item.heldBlock
                view.focusRow = item.item ? item.item.placeOfFocus(view.focusedItem, row) : row
                return
            }
            if (item.heldSlot !== undefined)
                row = item.heldSlot
        }
        view.focusBlock = -1
        view.focusRow = -1
    }
    // Holds the block at `index` made with its row `row` (see `focusRow`) until the focus
    // goes elsewhere: for a focus that is about to move there.
    function holdFocus(index, row) {
        view.focusBlock = index
        view.focusRow = row
    }

    // What a slot row and a block's own rows (title, kind, slot buttons) take, measured on
    // the first made; a block not made yet holds what its slots give it.
    property real slotRowHeight: 30
    property bool slotRowMeasured: false
    property real blockChromeHeight: 120
    property bool blockMeasured: false

    function measureBlock(block) {
        if (view.blockMeasured || !block || block.slotRowCount < 1)
            return
        const chrome = block.implicitHeight - block.slotRowCount * (view.slotRowHeight + 8)
        if (chrome > 0) {
            view.blockMeasured = true
            view.blockChromeHeight = chrome
        }
    }

    function blockHeight(slotRows) {
        return view.blockChromeHeight + slotRows * (view.slotRowHeight + 8)
    }

    // A block added by a kind of the add-block menu. By keys, the block that reaches the
    // most blocks (its button disabled) takes the focus into its first slot, made first,
    // whose list opens, so that a second Return neither removes nor saves anything (the
    // title's Return would save); below that the button keeps it once its menu has closed.
    function addBlockFrom(entry, kind) {
        const byKeys = LumarokKeyPress.byKeys(entry)
        view.editor.addBlock(kind)
        if (!byKeys || addBlockButton.enabled || blockRows.count === 0)
            return
        view.holdFocus(blockRows.count - 1, 0)
        const holder = blockRows.itemAt(blockRows.count - 1)
        if (holder.item)
            holder.item.takeFirstSlotFocus()
    }

    // "Remove block": by keys, the focus goes on to "Add block", whose Return opens its
    // list of kinds (never to the next block's title or remove button, where the same key
    // again would save the build or remove that block too).
    function removeBlockFrom(button, key) {
        const byKeys = LumarokKeyPress.byKeys(button)
        view.editor.removeBlock(key)
        if (byKeys)
            LumarokKeyPress.handOver(button, addBlockButton)
    }

    // Each build opens at the editor's top, wherever the last one was left.
    onEditorChanged: scroller.contentY = 0

    implicitWidth: 840
    implicitHeight: 580

    LumarokAppBackground {
        anchors.fill: parent
    }

    // A click on empty space takes the focus from a field (and closes an item list).
    TapHandler {
        onTapped: view.forceActiveFocus()
    }

    // Keys reach only what the user sees. A focus move by keys (Tab, Shift+Tab) brings the
    // focused item into view; when scrolling then carries it wholly out of the visible
    // area, the editor takes the focus back, as a click on empty space does. An item that
    // declares `keepsFocusInView` (a slot's picker: its field with the list below it)
    // counts as a whole, so it comes into view whole and keeps the focus while any of it
    // can be seen.
    LumarokScrollIntoView {
        id: focusInView
        area: scroller
    }

    // Until the focus that a key moved has come into view (at the next frame), the content
    // may move under it without the user: the list of the slot the key left closes and
    // shrinks the content before the new focus is shown. That focus stays.
    function dropFocusScrolledOutOfView() {
        const region = focusInView.focusRegion(view.Window.activeFocusItem)
        if (!region || focusInView.pending)
            return
        const top = region.mapToItem(scroller, 0, 0).y
        if (top + region.height <= 0 || top >= scroller.height)
            view.forceActiveFocus()
    }

    ColumnLayout {
        id: header
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 16
        spacing: 8

        RowLayout {
            Layout.fillWidth: true
            spacing: 10

            LumarokGhostButton {
                objectName: "buildEditorCancel"
                text: L.t("builds.editor.action.cancel")
                onClicked: view.editor.cancel()
            }
            Text {
                objectName: "buildEditorTitle"
                Layout.fillWidth: true
                text: view.editor ? view.editor.buildNameText(view.editor.buildName, L.locale) : ""
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignHCenter
                elide: Text.ElideRight
                maximumLineCount: 1
                font.family: LumarokTextStyle.serifFamily
                font.pixelSize: LumarokTextStyle.title2
                font.weight: Font.DemiBold
                color: LumarokPalette.textPrimary
            }
            LumarokGoldButton {
                objectName: "buildEditorSave"
                LumarokFocusRule.actsAtOnce: true
                text: L.t("builds.editor.action.save")
                enabled: view.editor ? view.editor.canSave : false
                onClicked: view.editor.save()
            }
        }

        Text {
            objectName: "buildEditorSaveError"
            Layout.fillWidth: true
            visible: text !== ""
            text: view.editor ? view.editor.saveError : ""
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            font.pixelSize: LumarokTextStyle.caption
            color: LumarokPalette.red
        }

        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: 1
            color: LumarokPalette.goldHairline
        }
    }

    Flickable {
        id: scroller
        objectName: "buildEditorScroll"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: header.bottom
        anchors.bottom: parent.bottom
        anchors.topMargin: 4
        contentWidth: width
        contentHeight: sections.implicitHeight + 32
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        Controls.ScrollBar.vertical: Controls.ScrollBar { policy: Controls.ScrollBar.AlwaysOn }
        onContentYChanged: {
            view.followScroll()
            view.dropFocusScrolledOutOfView()
        }
        onHeightChanged: view.dropFocusScrolledOutOfView()

        ColumnLayout {
            id: sections
            x: 16
            y: 12
            width: scroller.width - 32
            spacing: 22

            SettingsGroup {
                objectName: "buildEditorMeta"
                titleKey: "builds.editor.meta.title"

                RowLayout {
                    Layout.fillWidth: true
                    spacing: 12

                    DashboardRemoteImage {
                        objectName: "buildEditorChampionIcon"
                        Layout.preferredWidth: 44
                        Layout.preferredHeight: 44
                        url: view.assets && view.editor ? view.assets.championIconURL(view.editor.championId) : ""
                        cornerRadius: 10
                        contentRevision: view.revision
                    }

                    ColumnLayout {
                        visible: view.editor && !view.editor.isNewBuild
                        Layout.fillWidth: true
                        spacing: 2

                        Text {
                            objectName: "buildEditorChampionName"
                            Layout.fillWidth: true
                            text: view.editor ? view.editor.championNameText(view.editor.championName, L.locale) : ""
                            textFormat: Text.PlainText
                            maximumLineCount: 1
                            elide: Text.ElideRight
                            font.pixelSize: LumarokTextStyle.subheadline
                            font.weight: Font.DemiBold
                            color: LumarokPalette.textPrimary
                        }
                        Text {
                            Layout.fillWidth: true
                            text: view.editor ? view.editor.roleTitle(view.editor.role, L.locale) : ""
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            font.pixelSize: LumarokTextStyle.caption
                            color: LumarokPalette.textSecondary
                        }
                    }

                    BuildEditorDropDown {
                        objectName: "buildEditorChampionPicker"
                        visible: view.editor && view.editor.isNewBuild
                        Layout.preferredWidth: 240
                        options: view.editor ? view.editor.championOptions : []
                        value: view.editor ? view.editor.championId : 0
                        fallbackText: view.editor ? view.editor.championNameText(view.editor.championName, L.locale) : ""
                        accessibleLabel: L.t("builds.editor.meta.champion")
                        onChosen: function(id) { view.editor.selectChampion(id) }
                    }

                    Item { Layout.fillWidth: true; visible: view.editor && view.editor.isNewBuild }
                }

                // A new build's picker without champions: while their list loads, or after
                // its load failed (the champions follow once it has loaded).
                Text {
                    objectName: "buildEditorChampionListNote"
                    visible: view.editor !== null && view.editor.isNewBuild
                             && view.editor.championListState !== LeagueBuildEditorModel.Loaded
                    Layout.fillWidth: true
                    text: !view.editor ? ""
                        : view.editor.championListState === LeagueBuildEditorModel.Loading
                            ? L.t("builds.editor.meta.champions_loading")
                            : L.t("builds.editor.meta.champions_unavailable")
                    wrapMode: Text.Wrap
                    textFormat: Text.PlainText
                    font.pixelSize: LumarokTextStyle.caption
                    color: LumarokPalette.textSecondary
                }

                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 6

                    LocalizedText {
                        key: "builds.editor.meta.role"
                        font.pixelSize: LumarokTextStyle.caption
                        font.weight: Font.DemiBold
                        color: LumarokPalette.textSecondary
                    }
                    LumarokTabPicker {
                        objectName: "buildEditorRolePicker"
                        Layout.fillWidth: true
                        Layout.preferredHeight: implicitHeight
                        options: view.editor ? view.editor.roleOptions : []
                        selection: view.editor ? view.editor.role : ""
                        title: function(option) { return view.editor ? view.editor.roleTitle(option, L.locale) : "" }
                        onActivated: function(option) { view.editor.selectRole(option) }
                    }
                }

                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 6

                    LocalizedText {
                        key: "builds.editor.meta.name"
                        font.pixelSize: LumarokTextStyle.caption
                        font.weight: Font.DemiBold
                        color: LumarokPalette.textSecondary
                    }
                    BuildEditorTextField {
                        id: nameField
                        objectName: "buildEditorNameField"
                        // No key action's focus lands here while Return would save.
                        LumarokFocusRule.actsAtOnce: view.returnSavesIn(nameField)
                        Layout.fillWidth: true
                        text: view.editor ? view.editor.buildNameText(view.editor.buildName, L.locale) : ""
                        placeholderText: L.t("builds.editor.meta.name_placeholder")
                        onTextEdited: {
                            const typed = text
                            const cursor = cursorPosition
                            view.editor.buildName = typed
                            // An edit past the name's bound is taken as far as it fits: the
                            // field shows what the model keeps, the cursor after what it took.
                            if (text !== typed)
                                cursorPosition = Math.max(0, Math.min(cursor - (typed.length - length), length))
                        }
                    }
                }

                SettingsToggleRow {
                    objectName: "buildEditorActive"
                    titleKey: "builds.editor.meta.active"
                    subtitleKey: "builds.editor.meta.active_hint"
                    isOn: view.editor ? view.editor.markActiveOnSave : false
                    onToggled: function(isOn) { view.editor.markActiveOnSave = isOn }
                }
            }

            SettingsGroup {
                objectName: "buildEditorRunes"
                titleKey: "builds.editor.runes.title"

                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 6

                    LocalizedText {
                        key: "builds.editor.runes.primary_style"
                        font.pixelSize: LumarokTextStyle.caption
                        font.weight: Font.DemiBold
                        color: LumarokPalette.textSecondary
                    }
                    LumarokTabPicker {
                        objectName: "buildEditorPrimaryStyle"
                        Layout.fillWidth: true
                        Layout.preferredHeight: implicitHeight
                        options: view.editor ? view.editor.styleOptions : []
                        selection: view.editor ? view.editor.primaryStyleId : 0
                        title: function(option) { return view.editor ? view.editor.styleTitle(option) : "" }
                        onActivated: function(option) { view.editor.selectPrimaryStyle(option) }
                    }
                }

                Repeater {
                    model: 4

                    LeagueBuildEditorRuneRow {
                        required property int index
                        titleKey: ["builds.editor.runes.keystone", "builds.editor.runes.row_1",
                                   "builds.editor.runes.row_2", "builds.editor.runes.row_3"][index]
                        runes: view.editor ? view.editor.primaryRowRunes[index] : []
                        selection: view.editor ? view.editor.primaryRuneSelections[index] : 0
                        assets: view.assets
                        fitNames: view.editor ? view.editor.runeNames : []
                        onChosen: function(runeId) { view.editor.selectPrimaryRune(index, runeId) }
                    }
                }

                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 6

                    LocalizedText {
                        key: "builds.editor.runes.sub_style"
                        font.pixelSize: LumarokTextStyle.caption
                        font.weight: Font.DemiBold
                        color: LumarokPalette.textSecondary
                    }
                    LumarokTabPicker {
                        objectName: "buildEditorSubStyle"
                        Layout.fillWidth: true
                        Layout.preferredHeight: implicitHeight
                        options: view.editor ? view.editor.subStyleOptions : []
                        selection: view.editor ? view.editor.subStyleId : 0
                        title: function(option) { return view.editor ? view.editor.styleTitle(option) : "" }
                        onActivated: function(option) { view.editor.selectSubStyle(option) }
                    }
                }

                Repeater {
                    model: 2

                    LeagueBuildEditorRuneRow {
                        required property int index
                        titleKey: ["builds.editor.runes.sub_row_1", "builds.editor.runes.sub_row_2"][index]
                        runes: view.editor ? view.editor.subRowRunes[index] : []
                        selection: view.editor ? view.editor.subRuneSelections[index] : 0
                        assets: view.assets
                        fitNames: view.editor ? view.editor.runeNames : []
                        onChosen: function(runeId) { view.editor.selectSubRune(index, runeId) }
                    }
                }

                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 6

                    LocalizedText {
                        key: "builds.editor.runes.shards"
                        font.pixelSize: LumarokTextStyle.caption
                        font.weight: Font.DemiBold
                        color: LumarokPalette.textSecondary
                    }
                    Flow {
                        Layout.fillWidth: true
                        spacing: 8

                        Repeater {
                            model: 3

                            BuildEditorDropDown {
                                required property int index
                                objectName: "buildEditorShard:" + index
                                width: 180
                                options: view.editor ? view.editor.statShards : []
                                value: view.editor ? view.editor.shardSelections[index] : 0
                                fallbackText: view.editor ? view.editor.statShardTitle(value) : ""
                                accessibleLabel: view.editor ? view.editor.shardLabels[index] : ""
                                onChosen: function(id) { view.editor.selectStatShard(index, id) }
                            }
                        }
                    }
                }
            }

            SettingsGroup {
                id: itemsGroup
                objectName: "buildEditorItems"
                titleKey: "builds.editor.items.title"

                // A block is made while it lies near the visible area (`nearBlocks`) or
                // holds or neighbours the focus, and let go when it leaves both, and so are
                // its slot rows, so that a build of many blocks and items makes what the
                // sheet draws, not all of it, also after a scroll through all of it. The
                // draft holds every title and item, made or not. A block not made yet holds
                // the height its slots give it; one let go holds the height it had.
                Repeater {
                    id: blockRows
                    model: view.editor ? view.editor.blocks : null

                    delegate: Loader {
                        id: blockHolder
                        required property int index
                        required property string key
                        required property string kind
                        required property string title
                        required property var slotItems
                        required property int slotRowCount
                        required property bool canAddSlot
                        required property bool canRemoveSlot
                        // Marks the holder for the focus's way up (`followFocus`).
                        readonly property int heldBlock: index
                        readonly property bool made: (index >= view.nearBlocks.x && index <= view.nearBlocks.y)
                                                     || (view.focusBlock >= 0 && Math.abs(index - view.focusBlock) <= 1)
                        // The block's top in the scrolling content; -1 while the layout has
                        // not placed it (the items group still at the top, or a block after
                        // the first at 0).
                        readonly property real contentTop: {
                            // Read for the binding: where the block and its group stand.
                            itemsGroup.y; sections.y
                            if (itemsGroup.y <= 0 || (index > 0 && y <= 0) || !parent)
                                return -1
                            return parent.mapToItem(scroller.contentItem, 0, y).y
                        }
                        // The height the made block had, for the slot count it had then.
                        property real keptHeight: -1
                        property int keptRows: -1
                        readonly property real madeHeight: item ? item.implicitHeight : -1
                        onMadeHeightChanged: if (madeHeight > 0) { keptHeight = madeHeight; keptRows = slotRowCount }
                        // Which of its rows Tab and Shift+Tab reach next from the focus: the
                        // focused block's own place, the last row of the block before it and
                        // the first of the block after it.
                        readonly property int focusRow: view.focusBlock === index ? view.focusRow
                                                        : view.focusBlock === index + 1 ? slotRowCount
                                                        : view.focusBlock === index - 1 ? -1 : -3

                        objectName: "itemBlockHolder:" + key
                        Layout.fillWidth: true
                        Layout.preferredHeight: item ? item.implicitHeight
                                                     : keptRows === slotRowCount ? keptHeight
                                                     : view.blockHeight(slotRowCount)
                        active: made
                        // Measured after the change that made it: what a block not made
                        // holds is read by `nearBlocks`.
                        onLoaded: Qt.callLater(view.measureBlock, item)
                        sourceComponent: LeagueBuildEditorItemBlock {
                            editor: view.editor
                            assets: view.assets
                            returnSavesIn: view.returnSavesIn
                            blockKey: blockHolder.key
                            kind: blockHolder.kind
                            title: blockHolder.title
                            slotItems: blockHolder.slotItems
                            slotRowCount: blockHolder.slotRowCount
                            canAddSlot: blockHolder.canAddSlot
                            canRemoveSlot: blockHolder.canRemoveSlot
                            canRemoveBlock: view.editor ? view.editor.blockCount >= 2 : false
                            contentTop: blockHolder.contentTop
                            nearArea: view.nearArea
                            focusRow: blockHolder.focusRow
                            onHoldRow: function(row) { view.holdFocus(blockHolder.index, row) }
                            onRemoveRequested: function(button) { view.removeBlockFrom(button, blockHolder.key) }
                            slotRowHeight: view.slotRowHeight
                            onSlotRowMade: function(height) {
                                if (!view.slotRowMeasured && height > 0) {
                                    view.slotRowMeasured = true
                                    view.slotRowHeight = height
                                }
                            }
                        }
                    }
                }

                LumarokGhostButton {
                    id: addBlockButton
                    objectName: "buildEditorAddBlock"
                    enabled: view.editor ? view.editor.canAddBlock : false
                    text: L.t("builds.editor.items.action.add_block")
                    onClicked: addBlockMenu.open()

                    LumarokMenu {
                        id: addBlockMenu
                        y: addBlockButton.height + 4

                        Repeater {
                            model: view.editor ? view.editor.blockKinds : []

                            Controls.MenuItem {
                                id: kindEntry
                                required property var modelData
                                objectName: "addBlock:" + modelData
                                text: view.editor ? view.editor.blockKindTitle(modelData, L.locale) : ""
                                leftPadding: 12
                                rightPadding: 12
                                onTriggered: view.addBlockFrom(kindEntry, modelData)
                                contentItem: Text {
                                    text: kindEntry.text
                                    font.pixelSize: LumarokTextStyle.body
                                    textFormat: Text.PlainText
                                    color: LumarokPalette.textPrimary
                                    verticalAlignment: Text.AlignVCenter
                                }
                                background: Rectangle {
                                    color: kindEntry.highlighted ? LumarokPalette.withOpacity(LumarokPalette.gold, 0.14)
                                                                 : "transparent"
                                }
                            }
                        }

                        background: Rectangle {
                            implicitWidth: 200
                            radius: 8
                            color: LumarokPalette.panelRaised
                            border.width: 1
                            border.color: LumarokPalette.goldBorder
                        }
                    }
                }
            }
        }
    }
}
