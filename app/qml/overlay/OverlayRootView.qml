import QtQuick
import Lumarok.Kit
import Lumarok.Widgets 1.0
import "../widgets"

// The canvas the overlay panel hosts, as large as the panel. In edit mode it darkens the
// whole panel and shows a banner, centred at its top where no card is there (fullscreen),
// else where the cards leave room for it (`bannerPlacement`): the banner lies behind the
// cards, so it goes where it covers no card that draws anything and no handle. In League
// games in the fullscreen display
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

    // What the edit banner keeps clear of in edit mode: the box of every card that draws
    // anything (a card whose widget has nothing to show draws only its handles) and every
    // card's handles. Cheap to gather, it is gathered anew on every change of a card; the
    // search for the banner's place (`bannerPlacement`, not cheap) runs once after the
    // changes of a turn of the event loop (`placeBanner`), and not while a card is dragged
    // or resized: meanwhile the banner stays where it is, behind the cards.
    readonly property var bannerObstacles: {
        const obstacles = []
        if (!editing)
            return obstacles
        const placed = cards.children
        for (let i = 0; i < placed.length; ++i) {
            const card = placed[i]
            if (!card.visible || card.handleRects === undefined)
                continue
            if (!card.widget || card.widget.hasContent !== false)
                obstacles.push(Qt.rect(card.x, card.y, card.width, card.height))
            for (let h = 0; h < card.handleRects.length; ++h)
                obstacles.push(card.handleRects[h])
        }
        return obstacles
    }
    // Whether a card is being moved or resized.
    readonly property bool draggingCard: {
        const placed = cards.children
        for (let i = 0; i < placed.length; ++i) {
            const card = placed[i]
            if (card.resizing === true ||
                (card.dragOffset !== undefined && (card.dragOffset.x !== 0 || card.dragOffset.y !== 0)))
                return true
        }
        return false
    }
    property bool bannerPlacementQueued: false

    onBannerObstaclesChanged: queueBannerPlacement()
    onDraggingCardChanged: queueBannerPlacement()
    onEditingChanged: queueBannerPlacement()
    onWidthChanged: queueBannerPlacement()
    onHeightChanged: queueBannerPlacement()
    Component.onCompleted: queueBannerPlacement()

    function queueBannerPlacement() {
        if (bannerPlacementQueued)
            return
        bannerPlacementQueued = true
        Qt.callLater(placeBanner)
    }

    function placeBanner() {
        bannerPlacementQueued = false
        const oneLine = banner.sizeFor(oneLineMeasure)
        if (!editing)
            banner.place = {x: (width - oneLine.width) / 2, y: 16, twoLines: false}
        else if (!draggingCard)
            banner.place = bannerPlacement(oneLine, banner.sizeFor(twoLineMeasure))
    }

    // Where the edit banner goes, as {x, y, twoLines}, for its size on one line and on two.
    // The banner lies behind the cards, so it goes where it covers none of
    // `bannerObstacles`, trying in turn: centred, on one line, 16 px from the panel's
    // top, else 8 px under a card, else 16 px above the panel's bottom (whichever comes
    // first); the same with its text on two lines; on one line, then on two, beside the
    // cards (16 px from the panel's sides or 8 px from a card), the highest place first and
    // of those the one nearest the centre. Where there is no such place: where it covers
    // the least of them.
    function bannerPlacement(oneLine, twoLines) {
        const margin = 16
        const gap = 8
        const obstacles = bannerObstacles
        const covered = (x, y, size) => {
            let area = 0
            for (let i = 0; i < obstacles.length; ++i) {
                const o = obstacles[i]
                const w = Math.min(x + size.width, o.x + o.width) - Math.max(x, o.x)
                const h = Math.min(y + size.height, o.y + o.height) - Math.max(y, o.y)
                if (w > 0 && h > 0)
                    area += w * h
            }
            return area
        }
        const tops = size => {
            const out = [margin, height - margin - size.height]
            for (let i = 0; i < obstacles.length; ++i)
                out.push(obstacles[i].y + obstacles[i].height + gap, obstacles[i].y - gap - size.height)
            return out.filter(y => y >= 0 && y + size.height <= height).sort((a, b) => a - b)
        }
        const centred = size => [(width - size.width) / 2]
        const beside = size => {
            const out = [(width - size.width) / 2, margin, width - margin - size.width]
            for (let i = 0; i < obstacles.length; ++i)
                out.push(obstacles[i].x + obstacles[i].width + gap, obstacles[i].x - gap - size.width)
            const centre = x => Math.abs(x + size.width / 2 - width / 2)
            return out.filter(x => x >= 0 && x + size.width <= width).sort((a, b) => centre(a) - centre(b))
        }
        const rounds = [[oneLine, false, centred], [twoLines, true, centred],
                        [oneLine, false, beside], [twoLines, true, beside]]
        let best = null
        for (let r = 0; r < rounds.length; ++r) {
            const [size, two, lefts] = rounds[r]
            const ys = tops(size)
            const xs = lefts(size)
            for (let j = 0; j < ys.length; ++j) {
                for (let i = 0; i < xs.length; ++i) {
                    const area = covered(xs[i], ys[j], size)
                    if (area === 0)
                        return {x: xs[i], y: ys[j], twoLines: two}
                    if (best === null || area < best.area)
                        best = {x: xs[i], y: ys[j], twoLines: two, area: area}
                }
            }
        }
        return best !== null ? best : {x: (width - oneLine.width) / 2, y: margin, twoLines: false}
    }

    // The banner's text broken into two lines of about the same width (not before a dash).
    function twoLineText(text) {
        const words = text.split(" ")
        let best = text
        let bestWidth = Number.POSITIVE_INFINITY
        for (let i = 1; i < words.length; ++i) {
            const first = words.slice(0, i).join(" ")
            const second = words.slice(i).join(" ")
            if (/^[\u2013-]/.test(second))
                continue
            const lineWidth = Math.max(bannerMetrics.advanceWidth(first), bannerMetrics.advanceWidth(second))
            if (lineWidth < bestWidth) {
                bestWidth = lineWidth
                best = first + "\n" + second
            }
        }
        return best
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
            readonly property string oneLineText: L.text("overlay.edit_mode.banner")
            readonly property string twoLineText: root.twoLineText(oneLineText)
            // Set by `placeBanner`.
            property var place: ({x: 0, y: 16, twoLines: false})
            x: place.x
            y: place.y
            width: sizeFor(place.twoLines ? twoLineMeasure : oneLineMeasure).width
            height: sizeFor(place.twoLines ? twoLineMeasure : oneLineMeasure).height

            // Its size with that text: symbol, spacing and text, padded 16 by 10.
            function sizeFor(text) {
                return Qt.size(16 + bannerRow.spacing + text.implicitWidth + 32,
                               Math.max(16, text.implicitHeight) + 20)
            }

            FontMetrics {
                id: bannerMetrics
                font: bannerText.font
            }
            Text {
                id: oneLineMeasure
                visible: false
                text: banner.oneLineText
                font: bannerText.font
                onImplicitWidthChanged: root.queueBannerPlacement()
                onImplicitHeightChanged: root.queueBannerPlacement()
            }
            Text {
                id: twoLineMeasure
                visible: false
                text: banner.twoLineText
                font: bannerText.font
                onImplicitWidthChanged: root.queueBannerPlacement()
                onImplicitHeightChanged: root.queueBannerPlacement()
            }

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
                    id: bannerText
                    objectName: "overlayEditBannerText"
                    anchors.verticalCenter: parent.verticalCenter
                    text: banner.place.twoLines ? banner.twoLineText : banner.oneLineText
                    textFormat: Text.PlainText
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
