import QtQuick
import QtQuick.Templates as T
import Lumarok.Kit

// The kit's segmented control: a sideways scrolling row of pill tabs, one per entry of
// `options` in their order; the tab whose option equals `selection` is filled gold. The
// owner binds `selection` to its own state and writes the chosen option back in
// `onActivated` (also when the selected tab is chosen again); the picker keeps no state.
// `title` gives a tab's text for an option, shown as it stands (the caller localises).
//
// By keys each tab is a stop of the Tab chain and shows the kit's focus ring (3 px of room
// are kept around the row for it); Space or Return chooses the focused tab, and the left
// and right arrows choose the tab beside it and move the focus there, the picker scrolling
// it into view.
Flickable {
    id: picker
    property var options: []
    property var selection
    property var title: function(option) { return String(option) }

    signal activated(var option)

    // Room for the focus ring around the tabs.
    readonly property real ringRoom: 3

    implicitWidth: tabRow.implicitWidth + 2 * ringRoom
    implicitHeight: tabRow.implicitHeight + 2 * ringRoom
    contentWidth: tabRow.implicitWidth + 2 * ringRoom
    contentHeight: height
    flickableDirection: Flickable.HorizontalFlick
    boundsBehavior: Flickable.StopAtBounds
    clip: true

    // Chooses the tab `step` places from the focused one and gives it the focus.
    function step(from, step) {
        const index = from + step
        if (index < 0 || index >= tabs.count)
            return
        const tab = tabs.itemAt(index)
        const option = tab.modelData
        // The focus first: a choice that builds the page anew (a language) finds the
        // chosen tab by its focusKey in the new page.
        tab.forceActiveFocus(Qt.TabFocusReason)
        picker.activated(option)
    }

    // Scrolls sideways until the tab, its ring included, is shown whole.
    function reveal(tab) {
        const left = tabRow.x + tab.x - ringRoom
        const right = tabRow.x + tab.x + tab.width + ringRoom
        if (left < contentX)
            contentX = left
        else if (right > contentX + width)
            contentX = Math.min(right - width, contentWidth - width)
    }

    Row {
        id: tabRow
        x: picker.ringRoom
        height: picker.height
        spacing: 8

        Repeater {
            id: tabs
            model: picker.options

            T.Button {
                id: tab
                required property var modelData
                required property int index
                readonly property bool selected: picker.selection === modelData

                objectName: "tab:" + text
                // Who it is whatever the language: the focus finds it again in a page
                // built anew.
                readonly property string focusKey: picker.objectName + ":" + modelData
                anchors.verticalCenter: parent.verticalCenter
                text: picker.title(modelData)
                font.pixelSize: LumarokTextStyle.subheadline
                font.weight: Font.DemiBold
                leftPadding: 14
                rightPadding: 14
                topPadding: 7
                bottomPadding: 7
                implicitWidth: implicitContentWidth + leftPadding + rightPadding
                implicitHeight: implicitContentHeight + topPadding + bottomPadding
                onClicked: {
                    LumarokPressRule.acted(tab)
                    picker.activated(modelData)
                }
                onActiveFocusChanged: if (activeFocus) picker.reveal(tab)
                Keys.onReturnPressed: clicked()
                Keys.onEnterPressed: clicked()
                Keys.onLeftPressed: picker.step(index, -1)
                Keys.onRightPressed: picker.step(index, 1)

                LumarokFocusRing {}

                contentItem: Text {
                    text: tab.text
                    font: tab.font
                    textFormat: Text.PlainText
                    color: tab.selected ? LumarokPalette.ink : LumarokPalette.textSecondary
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }

                background: Rectangle {
                    radius: 6
                    color: tab.selected ? "transparent" : LumarokPalette.withOpacity(LumarokPalette.panelDark, 0.65)
                    gradient: tab.selected ? selectedFill : null
                    border.width: 1
                    border.color: tab.selected ? Qt.rgba(231 / 255, 209 / 255, 153 / 255, 0.85) : LumarokPalette.goldHairline

                    Gradient {
                        id: selectedFill
                        GradientStop { position: 0; color: LumarokPalette.goldLight }
                        GradientStop { position: 1; color: LumarokPalette.gold }
                    }
                }
            }
        }
    }
}
