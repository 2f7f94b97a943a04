import QtQuick
import Lumarok.Kit
import Lumarok.Widgets 1.0
import "../widgets"

// The canvas the overlay panel hosts, as large as the panel. In edit mode it darkens the
// whole panel and shows a banner, centred, at its top where no card is there (fullscreen),
// else below the cards there (the borderless band, whose first row of cards starts at its
// top): the banner lies behind the cards, so it goes where it covers no card that draws
// anything and no handle. In League games in the fullscreen display
// mode it draws the minimap timers (only with a compositing manager: without one the
// panel shows nothing but the cards). One widget container per placed layout goes into
// `overlayCards`, in front: without a compositing manager the panel window is cut to that
// item's children. `canvas` (OverlayCanvasModel) decides what is placed and is the
// environment every widget reads: glass opacity, hub, status texts and the clock.
//
// Context: `overlayCoordinator` (the OverlayCoordinator), `riotGameDataCoordinator` (the
// hub, null without one), `overlayPanelComposited` and, from the application's engine,
// `tftCompCoordinator` (the TFT panel's composition; absent: its empty state).
Item {
    id: root
    objectName: "overlayRootView"

    readonly property bool editing: canvas.editing

    // The top of the edit banner of that size: 16 px from the panel's top, else 8 px under
    // a card, else 16 px from the panel's bottom, whichever comes first where the banner
    // covers no drawn card and no handle; the top when there is no such place.
    function bannerTop(bannerWidth, bannerHeight) {
        const margin = 16
        const gap = 8
        const left = (width - bannerWidth) / 2
        const obstacles = []
        const placed = cards.children
        for (let i = 0; i < placed.length; ++i) {
            const card = placed[i]
            if (!card.visible || card.handleRects === undefined)
                continue
            // A card whose widget has nothing to show draws only its handles.
            if (!card.widget || card.widget.hasContent !== false)
                obstacles.push(Qt.rect(card.x, card.y, card.width, card.height))
            for (let h = 0; h < card.handleRects.length; ++h)
                obstacles.push(card.handleRects[h])
        }
        const candidates = [margin]
        for (let i = 0; i < obstacles.length; ++i)
            candidates.push(obstacles[i].y + obstacles[i].height + gap)
        candidates.push(height - margin - bannerHeight)
        candidates.sort((a, b) => a - b)
        for (let c = 0; c < candidates.length; ++c) {
            const top = candidates[c]
            if (top < 0 || top + bannerHeight > height)
                continue
            let free = true
            for (let i = 0; i < obstacles.length && free; ++i) {
                const o = obstacles[i]
                free = left + bannerWidth <= o.x || o.x + o.width <= left
                    || top + bannerHeight <= o.y || o.y + o.height <= top
            }
            if (free)
                return top
        }
        return margin
    }

    OverlayCanvasModel {
        id: canvas
        objectName: "overlayCanvasModel"
        coordinator: overlayCoordinator
        hub: riotGameDataCoordinator
        tftCoordinator: typeof tftCompCoordinator !== "undefined" ? tftCompCoordinator : null
        locale: L.locale
    }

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
            y: root.editing ? root.bannerTop(width, height) : 16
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

                OverlaySymbol {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "hand.draw"
                    size: 16
                    color: LumarokPalette.gold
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

    Loader {
        objectName: "overlayMinimapLayer"
        anchors.fill: parent
        active: canvas.showsMinimapTimers && overlayPanelComposited
        sourceComponent: OverlayMinimapTimersLayer {
            environment: canvas
        }
    }

    // The widget containers, in front of the edit layer and the minimap, in stored order
    // (a later one over an earlier one). A container lives as long as its layout's id
    // stays placed.
    Item {
        id: cards
        objectName: "overlayCards"
        anchors.fill: parent

        Repeater {
            model: canvas.visibleLayouts
            delegate: OverlayWidgetContainerView {
                objectName: "overlayWidget." + model.kind
                environment: canvas
                layoutId: model.layoutId
                kind: model.kind
                originX: model.originX
                originY: model.originY
                layoutWidth: model.width
                layoutHeight: model.height
            }
        }
    }
}
