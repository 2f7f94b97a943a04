import QtQuick
import QtQuick.Layouts
import QtQuick.Controls.Basic as Controls
import Lumarok.Kit

// The scaffold of a top-level page: the header band (LumarokFeatureHeader with the
// page's title, subtitle, ornament, `tabs` and `trailing`) over the content area, all on
// the window background. The content (the children) stands leading-aligned at the area's
// width less 20 px on each side, 12 px below its top; children that set
// `width: parent.width` span it. The area scrolls when `scrolls` is set and otherwise
// while it is smaller than 840 x 560 (LumarokLayoutRules.usesScrolling); an item that
// takes the keyboard focus there comes into view. By keys, while the focus is in the page
// and not in a text field, Page Up and Page Down scroll the area by most of its height,
// Ctrl+Home and Ctrl+End to its top and its end. A focused control of the area that such a
// key takes out of view leaves the focus to the first Tab stop in view, as by Tab, so that
// no key acts on a control the user no longer sees; never to one that acts at once
// (LumarokFocusRule), and with none in view the area holds the focus as a whole. A control
// still in view keeps it.
// A page whose content is one list that scrolls itself (a ListView that makes its rows as
// they come into view) sets `scrollsItself`: the area then does not scroll, and the
// content stands at the area's full width from its top, `contentAreaHeight` high, with
// the page's insets its own to keep; the page keys then scroll `keyScrollArea`, the list,
// and, while the focus is in the list, move it with the view, as by Tab: to the first
// control of the row now at the top (Page Up) or at the bottom (Page Down), of the first
// row (Ctrl+Home) or of the last (Ctrl+End).
// A setting's failure line (SettingsErrorLine) that a pointer press made appear shows in a
// band at the foot of the area's visible part ("settingsLineBand"), over the content and
// beside its scroll bar, so that nothing moves under the pointer: the line takes its place
// beside its switch once a key moves the focus on the page (and comes into view then) or
// the page is hidden.
Item {
    id: page
    property string titleKey
    property string subtitleKey
    property int ornamentStyle: CrystalOrnamentView.Hero
    property bool scrolls: false
    property bool scrollsItself: false
    property Flickable keyScrollArea: null
    property Component tabs: null
    property Component trailing: null
    default property alias content: contentColumn.data

    // The measured size of the area below the header (zero before the first layout).
    readonly property size containerSize: Qt.size(contentArea.width, contentArea.height)
    readonly property bool usesScrolling: !scrollsItself
        && LumarokLayoutRules.usesScrolling(scrolls, containerSize.width, containerSize.height)
    readonly property real contentAreaHeight: contentArea.height

    // A page that stops scrolling shows its content from the top again.
    onUsesScrollingChanged: if (!usesScrolling) contentArea.contentY = 0

    // The settings lines the band shows, in the order they came.
    readonly property bool showsSettingsLines: true
    property var bandLines: []
    // The band stands at the top of the area instead while it would cover the control the
    // user just pressed (a switch at the end of what the area shows), decided as it comes.
    property bool bandAtTop: false
    function holdLine(line) {
        if (page.bandLines.indexOf(line) >= 0)
            return
        if (page.bandLines.length === 0) {
            const pressed = page.focusItem && page.isInside(page.focusItem, contentArea) ? page.focusItem : null
            const at = pressed ? pressed.mapToItem(contentArea, 0, 0, pressed.width, pressed.height) : null
            page.bandAtTop = !!at && at.y + at.height > contentArea.height - page.bandRoom
        }
        page.bandLines = page.bandLines.concat([line])
    }
    // The room the band takes with a line of two rows.
    readonly property real bandRoom: 20 + 2 * 17 + 16
    function releaseLine(line) {
        page.bandLines = page.bandLines.filter((held) => held !== line)
    }
    function returnBandLines(byKeys) {
        const lines = page.bandLines
        page.bandLines = []
        for (const line of lines)
            line.returnToPlace(byKeys)
    }
    function showsWhole(item) {
        return page.liesWholeIn(item, contentArea)
    }
    readonly property Item focusItem: Window.activeFocusItem
    onFocusItemChanged: {
        if (page.bandLines.length > 0 && page.focusItem && page.isInside(page.focusItem, page)
                && LumarokFocus.worksByKeys(page))
            page.returnBandLines(true)
    }
    onVisibleChanged: if (!visible && page.bandLines.length > 0) page.returnBandLines(false)

    Keys.onPressed: (event) => page.scrollByKeys(event)
    function scrollByKeys(event) {
        event.accepted = false
        const focus = page.Window.activeFocusItem
        // A text field keeps its keys (Ctrl+Home moves its caret).
        const area = page.scrollsItself ? page.keyScrollArea : (page.usesScrolling ? contentArea : null)
        if (!area || (focus && focus.cursorPosition !== undefined))
            return
        const control = (event.modifiers & Qt.ControlModifier) !== 0
        // A list's content may begin above zero (rows made with other heights than guessed).
        const top = area.originY
        const most = top + Math.max(0, area.contentHeight - area.height)
        let y = area.contentY
        if (event.key === Qt.Key_PageDown)
            y += area.height * 0.9
        else if (event.key === Qt.Key_PageUp)
            y -= area.height * 0.9
        else if (event.key === Qt.Key_End && control)
            y = most
        else if (event.key === Qt.Key_Home && control)
            y = top
        else
            return
        // The focus moves with the view: in a list that scrolls itself from a row that the
        // scroll may take away, in the page's area from a control the scroll takes out of view.
        const inList = page.scrollsItself && area.itemAtIndex !== undefined && page.isInside(focus, area)
        const inArea = !page.scrollsItself && page.isInside(focus, area)
        area.contentY = Math.max(top, Math.min(most, y))
        event.accepted = true
        if (inList)
            page.focusRowInView(area, event.key === Qt.Key_PageDown || event.key === Qt.Key_End,
                                event.key === Qt.Key_End || event.key === Qt.Key_Home)
        else if (inArea)
            page.focusInView(area, focus)
    }

    function isInside(item, ancestor) {
        for (let step = item; step; step = step.parent)
            if (step === ancestor)
                return true
        return false
    }
    // The first control of the row now at the top of the list (at its bottom with
    // `atBottom`; its first or last row with `toEnd`) takes the focus, as by Tab. A row the
    // view's edge cuts leaves it to the one beside it that lies whole in view.
    function focusRowInView(list, atBottom, toEnd) {
        list.forceLayout()
        if (list.count === 0)
            return
        const top = list.contentY
        const bottom = list.contentY + list.height - 1
        const whole = (i) => {
            const row = list.itemAtIndex(i)
            return !!row && row.y >= top - 0.5 && row.y + row.height <= bottom + 1.5
        }
        let index = toEnd ? (atBottom ? list.count - 1 : 0) : list.indexAt(list.width / 2, atBottom ? bottom : top)
        if (!toEnd) {
            // The edge in the header or the footer: the row next to it.
            if (index < 0)
                index = atBottom ? list.count - 1 : 0
            if (!whole(index)) {
                const beside = atBottom ? index - 1 : index + 1
                if (beside >= 0 && beside < list.count && whole(beside))
                    index = beside
                else if (!list.itemAtIndex(index) || list.itemAtIndex(index).y > bottom
                         || list.itemAtIndex(index).y + list.itemAtIndex(index).height < top)
                    return
            }
        }
        list.positionViewAtIndex(index, ListView.Contain)
        list.forceLayout()
        const control = page.firstTabStopIn(list.itemAtIndex(index))
        if (control)
            control.forceActiveFocus(Qt.TabFocusReason)
    }
    // A focused control that the view no longer shows whole leaves the focus to the first
    // Tab stop that lies whole in view (also inside a row that flicks sideways), as by Tab,
    // passing by those that act at once; without one, the area holds the focus, unmarked.
    function focusInView(area, focus) {
        if (focus === area || page.liesWholeIn(focus, area))
            return
        const stops = page.landingPlacesIn(area.contentItem).filter((stop) => page.liesWholeIn(stop, area))
        if (stops.length > 0 && LumarokFocus.land(stops[0], Qt.TabFocusReason))
            return
        if (!LumarokFocus.land(area, Qt.OtherFocusReason))
            area.forceActiveFocus(Qt.OtherFocusReason)
    }
    // The Tab stops below the item, in the order of the Tab chain, without those whose
    // Return or Space acts at once.
    function landingPlacesIn(item) {
        let places = []
        const children = item ? item.children : []
        for (let i = 0; i < children.length; ++i) {
            const child = children[i]
            if (!child.visible)
                continue
            if (child.activeFocusOnTab && child.enabled && child.width > 0 && child.height > 0
                    && !child.LumarokFocusRule.actsAtOnce)
                places.push(child)
            places = places.concat(page.landingPlacesIn(child))
        }
        return places
    }
    // Whether every Flickable between the item and the area, and the area, shows it whole.
    function liesWholeIn(item, area) {
        for (let step = item.parent; step; step = step.parent) {
            const flickable = step.parent
            if (!flickable || flickable.contentItem !== step || flickable.flickableDirection === undefined)
                continue
            const shown = item.mapToItem(flickable, 0, 0, item.width, item.height)
            if (shown.x < -0.5 || shown.y < -0.5 || shown.x + shown.width > flickable.width + 0.5
                    || shown.y + shown.height > flickable.height + 0.5)
                return false
            if (flickable === area)
                return true
        }
        return false
    }
    function firstTabStopIn(item) {
        const children = item ? item.children : []
        for (let i = 0; i < children.length; ++i) {
            const child = children[i]
            if (!child.visible)
                continue
            if (child.activeFocusOnTab && child.enabled)
                return child
            const inside = page.firstTabStopIn(child)
            if (inside)
                return inside
        }
        return null
    }

    LumarokAppBackground {
        anchors.fill: parent
    }

    // The focused item comes into view.
    LumarokScrollIntoView {
        area: contentArea
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        Item {
            objectName: "featurePageHeader"
            Layout.fillWidth: true
            implicitHeight: header.implicitHeight + 18

            LumarokFeatureHeaderBackground {
                anchors.fill: parent
            }

            LumarokFeatureHeader {
                id: header
                x: 20
                y: 10
                width: parent.width - 40
                titleKey: page.titleKey
                subtitleKey: page.subtitleKey
                ornamentStyle: page.ornamentStyle
                tabs: page.tabs
                trailing: page.trailing
            }
        }

        Flickable {
            id: contentArea
            objectName: "featurePageContent"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            interactive: page.usesScrolling
            flickableDirection: Flickable.VerticalFlick
            boundsBehavior: Flickable.StopAtBounds
            contentWidth: width
            contentHeight: page.scrollsItself ? height : contentColumn.implicitHeight + 24

            Column {
                id: contentColumn
                objectName: "featurePageColumn"
                x: page.scrollsItself ? 0 : 20
                y: page.scrollsItself ? 0 : 12
                width: Math.max(0, contentArea.width - (page.scrollsItself ? 0 : 40))
            }

            Controls.ScrollBar.vertical: Controls.ScrollBar {
                policy: page.usesScrolling && contentArea.contentHeight > contentArea.height
                        ? Controls.ScrollBar.AlwaysOn : Controls.ScrollBar.AlwaysOff
            }
        }
    }

    // The band of the settings lines that a pointer press made appear, at the foot of the
    // area's visible part: it does not scroll, and a press on it reaches nothing below it
    // (the wheel scrolls the page). It leaves the area's scroll bar free.
    Rectangle {
        id: settingsBand
        objectName: "settingsLineBand"
        visible: page.bandLines.length > 0
        z: 2
        x: contentArea.x
        width: Math.max(0, contentArea.width - (contentArea.interactive ? 12 : 0))
        height: bandColumn.implicitHeight + 20
        y: page.bandAtTop ? contentArea.y : contentArea.y + contentArea.height - height
        color: LumarokPalette.panelRaised

        Rectangle {
            y: page.bandAtTop ? parent.height - 1 : 0
            width: parent.width
            height: 1
            color: LumarokPalette.goldBorder
        }
        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.AllButtons
            hoverEnabled: true
            onWheel: (wheel) => { wheel.accepted = false }
        }
        Column {
            id: bandColumn
            x: 20
            y: 10
            width: Math.max(0, parent.width - 40)
            spacing: 4
            Repeater {
                model: page.bandLines
                Text {
                    required property var modelData
                    objectName: "settingsBandLine"
                    width: bandColumn.width
                    text: modelData ? modelData.text : ""
                    textFormat: Text.PlainText
                    font.pixelSize: LumarokTextStyle.caption
                    font.weight: Font.DemiBold
                    color: LumarokPalette.red
                    wrapMode: Text.Wrap
                    maximumLineCount: 3
                    elide: Text.ElideRight
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
            }
        }
    }
}
