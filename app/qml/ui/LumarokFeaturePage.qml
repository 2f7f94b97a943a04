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
// Ctrl+Home and Ctrl+End to its top and its end.
// A page whose content is one list that scrolls itself (a ListView that makes its rows as
// they come into view) sets `scrollsItself`: the area then does not scroll, and the
// content stands at the area's full width from its top, `contentAreaHeight` high, with
// the page's insets its own to keep; the page keys then scroll `keyScrollArea`, the list.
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
        area.contentY = Math.max(top, Math.min(most, y))
        event.accepted = true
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
}
