import QtQuick
import Lumarok.Kit

// One widget on the overlay canvas: the widget of the layout's kind at the layout's
// origin, drawn at its size within the kind's limits; where the widget's content needs more
// room than the layout gives, the widget is drawn as large as its content, still within
// those limits (the stored layout stays as it is). A widget with nothing to show (its
// `hasContent` false) is not drawn in play mode, so that it takes no room over the game;
// in edit mode a faint outline shows where its frame lies and its handles, in front of
// every other card, are all of it that takes the pointer: a drag on the move badge moves
// it, and the cards under its frame keep their drags. In edit mode a drag anywhere on a
// widget with content moves it and a drag on the round handle at its bottom-right corner
// resizes it; a drag shorter than 10 px does neither. A finished drag is stored through the canvas model
// (and so the coordinator); the container never changes the layout itself. A drag still
// running when edit mode ends reports nothing and its offset is dropped.
//
// The card stays within reach on the canvas: it is drawn with its origin held so that it
// lies on the canvas (one larger than the canvas keeps its top and right edges, and so its
// move badge, on it), also while it is moved and when it was stored elsewhere or the
// canvas has shrunk since; a move stores the place it was dropped at, as drawn. A place
// stored out of reach stays stored until the card is moved. Its size is held to the canvas
// as far as the kind's least size allows, also while it is resized, so the resize handle
// stays on the canvas.
Item {
    id: root
    // The canvas's OverlayCanvasModel.
    property var environment
    property string layoutId
    property string kind
    property real originX
    property real originY
    property real layoutWidth
    property real layoutHeight

    // The drags under way, in canvas pixels.
    property point dragOffset: Qt.point(0, 0)
    property size resizeDelta: Qt.size(0, 0)
    // A resize starts from the size the widget is drawn at (its content may have grown it
    // past the layout), so the handle follows the pointer from the first pixel.
    property bool resizing: false
    property size resizeBase: Qt.size(0, 0)
    // Where the card lay when the resize started: it grows at most to the canvas's right
    // and bottom edges from there.
    property point resizeFrom: Qt.point(0, 0)

    readonly property bool editing: environment ? environment.editing : false
    readonly property Item widget: content.item
    // The widget has nothing to show (only the loading scout outside the loading phase).
    readonly property bool empty: widget !== null && widget.hasContent === false
    // The size the widget's content needs, padding included (0: it fills what it gets).
    readonly property real naturalWidth: widget ? widget.implicitWidth : 0
    readonly property real naturalHeight: widget ? widget.implicitHeight : 0
    // Width and height apart: a widget's natural height follows the width it is given (its
    // texts wrap), so a size bound to both would change while its width is being set.
    readonly property real effectiveWidth: drawnWidth(resizing ? resizeBase.width : layoutWidth, resizeDelta.width)
    readonly property real effectiveHeight: drawnHeight(resizing ? resizeBase.height : layoutHeight,
                                                        resizeDelta.height)
    readonly property size effectiveSize: Qt.size(effectiveWidth, effectiveHeight)
    // The room from the layout's origin to the canvas's right and bottom edges, less the
    // 16 px margin the default layouts keep from them: a widget that can arrange its
    // content in more than one way (the objective timers' camp columns) picks the one that
    // stays within it. It reads the stored origin, not the place the card is held at,
    // which follows the card's size (and so the arrangement).
    readonly property real roomWidth: parent ? parent.width - originX - 16 : Number.POSITIVE_INFINITY
    readonly property real roomHeight: parent ? parent.height - originY - 16 : Number.POSITIVE_INFINITY
    // The canvas the card is kept on (0 while it has no size: then nothing is held).
    readonly property real canvasWidth: parent ? parent.width : 0
    readonly property real canvasHeight: parent ? parent.height : 0
    // Where the stored origin puts the card on the canvas; a move starts from there.
    readonly property real placedX: heldX(originX)
    readonly property real placedY: heldY(originY)
    // The edit-mode badges in the canvas's coordinates (empty outside edit mode).
    readonly property var handleRects: editing
        ? [Qt.rect(x + width - moveBadgeInset - badgeSize, y + moveBadgeInset, badgeSize, badgeSize),
           Qt.rect(x + width - resizeHandleInset - badgeSize, y + height - resizeHandleInset - badgeSize,
                   badgeSize, badgeSize)]
        : []
    readonly property real badgeSize: 26
    readonly property real moveBadgeInset: 8
    readonly property real resizeHandleInset: 6

    // The size drawn for a base size and a resize drag: grown to the content, within the
    // kind's limits, and held to the canvas as a move is (no larger than the canvas, and
    // while it is resized no farther than its right and bottom edges, so that the resize
    // handle stays on it), never below the kind's least size; each side reads only its own
    // natural size.
    function drawnWidth(base, delta) {
        if (!environment)
            return base
        const width = environment.clampedSize(kind, Math.max(base + delta, naturalWidth), 0).width
        return heldSide(width, environment.clampedSize(kind, 0, 0).width,
                        resizing ? canvasWidth - resizeFrom.x : canvasWidth)
    }
    function drawnHeight(base, delta) {
        if (!environment)
            return base
        const height = environment.clampedSize(kind, 0, Math.max(base + delta, naturalHeight)).height
        return heldSide(height, environment.clampedSize(kind, 0, 0).height,
                        resizing ? canvasHeight - resizeFrom.y : canvasHeight)
    }
    // A side held to the room the canvas gives it (none while the canvas has no size).
    function heldSide(size, least, room) {
        return canvasWidth > 0 && canvasHeight > 0 ? Math.max(Math.min(size, room), least) : size
    }
    function drawnSize(baseWidth, baseHeight, dw, dh) {
        return Qt.size(drawnWidth(baseWidth, dw), drawnHeight(baseHeight, dh))
    }
    // An x or y of the card's top-left corner held so that the drawn card lies on the
    // canvas. Wider than the canvas, its right edge (with the move badge) is held at the
    // canvas's; higher, its top edge at the canvas's top.
    function heldX(value) {
        return canvasWidth > 0 ? Math.min(Math.max(value, 0), canvasWidth - effectiveWidth) : value
    }
    function heldY(value) {
        return canvasHeight > 0 ? Math.max(Math.min(value, canvasHeight - effectiveHeight), 0) : value
    }

    x: heldX(placedX + dragOffset.x)
    y: heldY(placedY + dragOffset.y)
    width: effectiveWidth
    height: effectiveHeight
    visible: editing || !empty
    // An empty widget's handles lie over the cards its frame covers, so they can be reached.
    z: editing && empty ? 1 : 0
    enabled: {
        if (!environment)
            return false
        environment.editing
        environment.interactHeld
        return environment.acceptsHits(kind)
    }

    onEditingChanged: {
        if (!editing) {
            dragOffset = Qt.point(0, 0)
            resizeDelta = Qt.size(0, 0)
            resizing = false
        }
    }

    // In edit mode the widget's first line keeps clear of the move badge: the badge reaches
    // this far into the card's 16 px padding, plus a gap of 6.
    Binding {
        target: content.item
        property: "headerEndInset"
        value: root.editing ? root.moveBadgeInset + root.badgeSize - 16 + 6 : 0
        when: content.item !== null && content.item.headerEndInset !== undefined
    }
    // And its texts keep clear of the resize handle, which reaches this far into the card's
    // right and bottom padding, plus the same gap.
    Binding {
        target: content.item
        property: "footerEndInset"
        value: root.editing ? root.resizeHandleInset + root.badgeSize - 16 + 6 : 0
        when: content.item !== null && content.item.footerEndInset !== undefined
    }

    Loader {
        id: content
        anchors.fill: parent
        sourceComponent: {
            switch (root.kind) {
            case "statusText": return statusText
            case "objectiveTimers": return objectiveTimers
            case "statsPanel": return statsPanel
            case "teamGold": return teamGold
            case "miniGraph": return miniGraph
            case "loadingScout": return loadingScout
            case "spellTracker": return spellTracker
            case "allyTracker": return allyTracker
            case "tftCompPanel": return tftComp
            case "minimapTimers": return null
            default: return placeholder
            }
        }
    }

    Component {
        id: statusText
        OverlayStatusTextWidgetView {
            glassOpacity: root.environment ? root.environment.glassOpacity : 0.88
            title: L.t("overlay.widget.status.title")
            subtitle: root.environment ? root.environment.statusSubtitle : ""
        }
    }
    Component {
        id: objectiveTimers
        OverlayObjectiveTimersWidgetView {
            environment: root.environment
            roomWidth: root.roomWidth
            roomHeight: root.roomHeight
        }
    }
    Component {
        id: statsPanel
        OverlayStatsPanelWidgetView {
            environment: root.environment
        }
    }
    Component {
        id: teamGold
        OverlayTeamGoldWidgetView {
            environment: root.environment
        }
    }
    Component {
        id: miniGraph
        OverlayMiniGraphWidgetView {
            environment: root.environment
        }
    }
    Component {
        id: loadingScout
        OverlayLoadingScoutWidgetView {
            environment: root.environment
        }
    }
    // The canvas never places the two trackers; a container asked for one builds it.
    Component {
        id: spellTracker
        OverlaySpellTrackerWidgetView {
            environment: root.environment
        }
    }
    Component {
        id: allyTracker
        OverlayAllyTrackerWidgetView {
            environment: root.environment
        }
    }
    Component {
        id: tftComp
        OverlayTftCompWidgetView {
            environment: root.environment
        }
    }
    // A kind whose widget is not drawn here yet: its card with its title.
    Component {
        id: placeholder
        OverlayWidgetChrome {
            glassOpacity: root.environment ? root.environment.glassOpacity : 0.88
            OverlayWidgetHeader {
                width: parent.width
                titleKey: root.kindTitleKey(root.kind)
            }
        }
    }

    function kindTitleKey(kind) {
        const keys = {
            statsPanel: "overlay.widget.kind.stats_panel",
            miniGraph: "overlay.widget.kind.mini_graph",
            teamGold: "overlay.widget.kind.team_gold",
            spellTracker: "overlay.widget.kind.spell_tracker",
            allyTracker: "overlay.widget.kind.ally_tracker",
            tftCompPanel: "overlay.widget.kind.tft_comp",
            loadingScout: "overlay.widget.kind.loading_scout"
        }
        return keys[kind] || "overlay.widget.kind.status_text"
    }

    function translationOf(handler) {
        return Qt.point(handler.centroid.scenePosition.x - handler.centroid.scenePressPosition.x,
                        handler.centroid.scenePosition.y - handler.centroid.scenePressPosition.y)
    }

    // A move drag under way follows the pointer; a finished one is stored.
    function followMove(handler) {
        if (handler.active && editing)
            dragOffset = translationOf(handler)
    }
    // The place stored is the one drawn at the drop, held on the canvas.
    function finishMove(handler) {
        if (handler.active)
            return
        const droppedX = x
        const droppedY = y
        dragOffset = Qt.point(0, 0)
        if (editing && environment)
            environment.moveWidget(layoutId, droppedX, droppedY)
    }

    // The move drag: anywhere on a widget with content, the badges included (an empty
    // one moves by its badge's drag alone). Which of the two takes a drag is decided when
    // it starts: a running drag goes on to its release when the widget fills or empties
    // meanwhile (the loading screen begins or ends).
    DragHandler {
        id: moveDrag
        objectName: "widgetMoveDrag"
        target: null
        dragThreshold: 10
        enabled: root.editing && (!root.empty || active)
        onCentroidChanged: root.followMove(moveDrag)
        onActiveChanged: root.finishMove(moveDrag)
    }

    // Where an empty widget's frame lies, faintly (edit mode only).
    Rectangle {
        objectName: "widgetEmptyFrame"
        anchors.fill: parent
        visible: root.editing && root.empty
        radius: 6
        color: Qt.rgba(1, 1, 1, 0.04)
        border.width: 1
        border.color: LumarokPalette.withOpacity(LumarokPalette.gold, 0.4)
    }

    // The move badge, top right.
    Rectangle {
        objectName: "widgetMoveBadge"
        visible: root.editing
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.topMargin: root.moveBadgeInset
        anchors.rightMargin: root.moveBadgeInset
        width: root.badgeSize
        height: root.badgeSize
        radius: root.badgeSize / 2
        color: Qt.rgba(0, 0, 0, 0.45)
        OverlaySymbol {
            anchors.centerIn: parent
            name: "arrow.up.and.down.and.arrow.left.and.right"
            size: 10
            color: LumarokPalette.gold
        }
        DragHandler {
            id: badgeMoveDrag
            target: null
            dragThreshold: 10
            enabled: root.editing && (root.empty || active)
            onCentroidChanged: root.followMove(badgeMoveDrag)
            onActiveChanged: root.finishMove(badgeMoveDrag)
        }
    }

    // The resize handle, bottom right, with its own drag.
    Rectangle {
        id: resizeHandle
        objectName: "widgetResizeHandle"
        visible: root.editing
        anchors.bottom: parent.bottom
        anchors.right: parent.right
        anchors.bottomMargin: root.resizeHandleInset
        anchors.rightMargin: root.resizeHandleInset
        width: root.badgeSize
        height: root.badgeSize
        radius: root.badgeSize / 2
        color: Qt.rgba(0, 0, 0, 0.55)
        OverlaySymbol {
            anchors.centerIn: parent
            name: "arrow.up.left.and.arrow.down.right"
            size: 10
            color: LumarokPalette.gold
        }
        DragHandler {
            id: resizeDrag
            target: null
            dragThreshold: 10
            enabled: root.editing
            grabPermissions: PointerHandler.CanTakeOverFromAnything
            onCentroidChanged: {
                if (active && root.editing) {
                    const t = root.translationOf(resizeDrag)
                    root.resizeDelta = Qt.size(t.x, t.y)
                }
            }
            onActiveChanged: {
                if (active) {
                    root.resizeFrom = Qt.point(root.x, root.y)
                    root.resizeBase = root.drawnSize(root.layoutWidth, root.layoutHeight, 0, 0)
                    root.resizing = true
                    return
                }
                if (!root.resizing)
                    return
                // What is drawn at the end of the drag is what is stored.
                const size = root.drawnSize(root.resizeBase.width, root.resizeBase.height,
                                            root.resizeDelta.width, root.resizeDelta.height)
                const width = size.width
                const height = size.height
                root.resizing = false
                root.resizeDelta = Qt.size(0, 0)
                if (root.editing && root.environment)
                    root.environment.resizeWidget(root.layoutId, width, height)
            }
        }
    }
}
