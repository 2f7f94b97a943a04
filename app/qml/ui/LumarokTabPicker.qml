import QtQuick
import QtQuick.Templates as T

// The kit's segmented control: a sideways scrolling row of pill tabs, one per entry of
// `options` in their order; the tab whose option equals `selection` is filled gold. The
// owner binds `selection` to its own state and writes the chosen option back in
// `onActivated` (also when the selected tab is chosen again); the picker keeps no state.
// `title` gives a tab's text for an option, shown as it stands (the caller localises).
Flickable {
    id: picker
    property var options: []
    property var selection
    property var title: function(option) { return String(option) }

    signal activated(var option)

    implicitWidth: tabRow.implicitWidth
    implicitHeight: tabRow.implicitHeight
    contentWidth: tabRow.implicitWidth
    contentHeight: height
    flickableDirection: Flickable.HorizontalFlick
    boundsBehavior: Flickable.StopAtBounds
    clip: true

    Row {
        id: tabRow
        height: picker.height
        spacing: 8

        Repeater {
            model: picker.options

            T.Button {
                id: tab
                required property var modelData
                readonly property bool selected: picker.selection === modelData

                objectName: "tab:" + text
                anchors.verticalCenter: parent.verticalCenter
                text: picker.title(modelData)
                font.pixelSize: LumarokTextStyle.subheadline
                font.weight: Font.DemiBold
                leftPadding: 14
                rightPadding: 14
                topPadding: 7
                bottomPadding: 7
                focusPolicy: Qt.NoFocus
                implicitWidth: implicitContentWidth + leftPadding + rightPadding
                implicitHeight: implicitContentHeight + topPadding + bottomPadding
                onClicked: picker.activated(modelData)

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
