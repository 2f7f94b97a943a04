import QtQuick
import Lumarok.Kit

// The canvas the overlay panel hosts, as large as the panel. In edit mode it darkens the
// whole panel and shows a banner at its top. The widget cards go into `overlayCards`:
// without a compositing manager the panel window is cut to that item's children.
//
// Context: `overlayCoordinator` (the OverlayCoordinator), `riotGameDataCoordinator` (the
// hub, null without one) and `overlayPanelComposited`.
Item {
    id: root
    objectName: "overlayRootView"

    readonly property bool editing: overlayCoordinator && overlayCoordinator.interactionMode === "edit"

    Rectangle {
        id: editLayer
        objectName: "overlayEditLayer"
        anchors.fill: parent
        visible: root.editing
        color: Qt.rgba(0, 0, 0, 0.18)

        Item {
            id: banner
            objectName: "overlayEditBanner"
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.top: parent.top
            anchors.topMargin: 16
            width: bannerRow.implicitWidth + 32
            height: bannerRow.implicitHeight + 20

            CrystalGlassBackground {
                anchors.fill: parent
                cornerRadius: 6
                fillOpacity: 0.96
                shadowEnabled: true
            }

            Row {
                id: bannerRow
                anchors.centerIn: parent
                spacing: 8

                // A hand, drawn in the gold accent.
                Item {
                    id: handSymbol
                    width: 14
                    height: 16
                    anchors.verticalCenter: parent.verticalCenter
                    Repeater {
                        model: [0, 1, 2, 3]
                        Rectangle {
                            required property int modelData
                            x: 3 + modelData * 2.75
                            y: modelData === 0 || modelData === 3 ? 2 : 0
                            width: 2.25
                            height: 9
                            radius: 1.1
                            color: LumarokPalette.gold
                        }
                    }
                    Rectangle {
                        x: 0
                        y: 7
                        width: 5
                        height: 2.25
                        radius: 1.1
                        rotation: 35
                        color: LumarokPalette.gold
                    }
                    Rectangle {
                        x: 2.5
                        y: 7
                        width: 11
                        height: 9
                        radius: 3.5
                        color: LumarokPalette.gold
                    }
                }

                Text {
                    objectName: "overlayEditBannerText"
                    anchors.verticalCenter: parent.verticalCenter
                    text: L.text("overlay.edit_mode.banner")
                    color: LumarokPalette.textPrimary
                    font.pixelSize: LumarokTextStyle.body
                    font.weight: Font.DemiBold
                }
            }
        }
    }

    // The widget containers, in front of the edit layer.
    Item {
        id: cards
        objectName: "overlayCards"
        anchors.fill: parent
    }
}
