import QtQuick
import Lumarok.Kit

// Brings what the user works on into view inside scrolling content, as desktop forms do:
// the item that takes the keyboard focus inside `area` by the keys (Tab, Shift+Tab, or any
// other move while the window's last press was a key's; never a click, nor a move the
// application makes after a pointer press: what the user clicked is where the user sees
// it, and content that moved under the pointer would lose the next click), and every item
// handed to `reveal` (a line that has just appeared). Each Flickable around the item, the innermost first,
// scrolls by the least that shows the item whole, or its start when it is larger than the
// visible area; a Flickable that already lies wholly inside the item stays. The scroll is one step, never animated: an
// animated one would report positions with the item still out of view, where a rule that
// takes the focus from hidden fields would act on them.
//
// An ancestor inside `area` that declares `keepsFocusInView` (a slot's picker: its field
// with the list below it) is shown as a whole for the focus inside it. Popups are left
// alone (their items stand outside the content), and so is a Flickable that is not
// interactive (its content is not meant to scroll). The scroll waits for the next frame's
// layout, so what comes with the focus (a list that opens) or with the line (its height)
// counts in full; it still happens before that frame is drawn.
Item {
    id: keeper
    // The page's or sheet's scrolling area (a Flickable): the focus is followed inside it.
    // Without one, only `reveal` scrolls, through every Flickable around its item.
    property Item area: null
    // The room kept between the item and the visible area's edge, where there is room.
    property real margin: 40
    // An item given to `reveal` keeps the keyboard focus in view: a field the user types in
    // (an item with a text cursor) stays whole in view, and the item is shown only as far
    // as that allows (a status line far below the field); any other focused item stays in
    // view where the revealed item can be shown whole beside it. A focus that lies out of
    // the view is brought in with the item, so that it ends in view whichever comes first.
    property bool keepsFocusShown: false

    // The item to show at the next frame.
    property Item pending: null
    readonly property Item focusItem: Window.activeFocusItem
    // The last item that had the focus: the window that comes back to the front gives it
    // the focus again, which is no move; the item is brought into view only when the area
    // was scrolled meanwhile (the wheel turns an inactive window's content) and no longer
    // shows it whole, so that what the user types lands where it is seen.
    property Item lastFocusItem: null

    visible: false

    // An item handed to `reveal` was brought into view (before the frame is drawn).
    signal shown(Item item)

    onFocusItemChanged: {
        if (!keeper.focusItem)
            return
        const returning = keeper.focusItem === keeper.lastFocusItem
        keeper.lastFocusItem = keeper.focusItem
        // Only a focus that follows the keys comes into view: Tab or Shift+Tab, or any move
        // while the user works the window by keys (a landing, a hand-on). A click's focus is
        // where the user sees it, and so is one the application moves after a pointer press
        // (a list chosen from by a click lets its field's focus go to the row around it, a
        // button that a click disabled passes it on): content that scrolled then would move
        // under the pointer. A control knows why it has the focus; other items count by the
        // window's last press.
        const reason = keeper.focusItem.focusReason
        const byKeys = reason === Qt.TabFocusReason || reason === Qt.BacktabFocusReason
            || (reason !== Qt.MouseFocusReason && LumarokFocus.worksByKeys(keeper))
        if (!returning && !byKeys)
            return
        const region = keeper.focusRegion(keeper.focusItem)
        if (region && !(returning && keeper.showsWhole(region)))
            keeper.reveal(region)
    }

    // Whether the area shows the item whole.
    function showsWhole(item) {
        const shown = item.mapToItem(keeper.area, 0, 0, item.width, item.height)
        return shown.x >= 0 && shown.y >= 0 && shown.x + shown.width <= keeper.area.width
            && shown.y + shown.height <= keeper.area.height
    }

    // Shows the item at the next frame (after its layout, before the frame is drawn).
    function reveal(item) {
        keeper.pending = item
        const window = keeper.Window.window
        if (window)
            window.update()
    }

    // What stands for the focus item inside `area`: the item itself, or its outermost
    // ancestor there that declares `keepsFocusInView`; null for an item outside the area's
    // content.
    function focusRegion(item) {
        if (!keeper.area || !item)
            return null
        let region = item
        for (let step = item; step; step = step.parent) {
            if (step === keeper.area.contentItem)
                return region
            if (step.keepsFocusInView === true)
                region = step
        }
        return null
    }

    // How far a visible area of `viewSize` moves (positive: on towards the content's end)
    // to show the span that starts at `start` (relative to the area's start).
    function shift(start, size, viewSize) {
        const end = start + size
        if (size <= viewSize) {
            const room = Math.min(keeper.margin, (viewSize - size) / 2)
            if (start < room)
                return start - room
            if (end > viewSize - room)
                return end - viewSize + room
            return 0
        }
        return start <= 0 && end >= viewSize ? 0 : start
    }

    function clamp(value, least, most) {
        return Math.max(least, Math.min(value, Math.max(least, most)))
    }

    // The move (as `shift` counts it) nearest to `move` that leaves the span that starts at
    // `start` whole in a visible area of `viewSize`; `move` for a span larger than the area.
    function keepingSpan(move, start, size, viewSize) {
        if (size > viewSize)
            return move
        return Math.max(start + size - viewSize, Math.min(move, start))
    }

    // The focus item inside the Flickable's content, when a revealed item keeps it shown.
    function keptFocus(flickable) {
        if (!keeper.keepsFocusShown)
            return null
        for (let step = keeper.focusItem; step; step = step.parent) {
            if (step === flickable.contentItem)
                return keeper.focusItem
        }
        return null
    }

    function show(item) {
        // The part of the item to show, in its own coordinates: all of it, then what the
        // Flickables inside the next one leave of it.
        let part = Qt.rect(0, 0, item.width, item.height)
        for (let content = item.parent; content; content = content.parent) {
            const flickable = content.parent
            if (!flickable || flickable.contentItem !== content || flickable.flickableDirection === undefined)
                continue
            if (flickable.interactive) {
                const shown = item.mapToItem(flickable, part.x, part.y, part.width, part.height)
                let dx = keeper.shift(shown.x, shown.width, flickable.width)
                let dy = keeper.shift(shown.y, shown.height, flickable.height)
                const focus = keeper.keptFocus(flickable)
                if (focus) {
                    const region = keeper.focusRegion(focus) || focus
                    const at = region.mapToItem(flickable, 0, 0, region.width, region.height)
                    const keptX = keeper.keepingSpan(dx, at.x, at.width, flickable.width)
                    const keptY = keeper.keepingSpan(dy, at.y, at.height, flickable.height)
                    // The item whole beside the focus, or a field the user types in.
                    const typedIn = focus.cursorPosition !== undefined
                    if (typedIn || keeper.keepingSpan(keptX, shown.x, shown.width, flickable.width) === keptX)
                        dx = keptX
                    if (typedIn || keeper.keepingSpan(keptY, shown.y, shown.height, flickable.height) === keptY)
                        dy = keptY
                }
                flickable.contentX = keeper.clamp(flickable.contentX + dx,
                                                  flickable.originX - flickable.leftMargin,
                                                  flickable.originX + flickable.contentWidth + flickable.rightMargin - flickable.width)
                flickable.contentY = keeper.clamp(flickable.contentY + dy,
                                                  flickable.originY - flickable.topMargin,
                                                  flickable.originY + flickable.contentHeight + flickable.bottomMargin - flickable.height)
            }
            const view = flickable.mapToItem(item, 0, 0, flickable.width, flickable.height)
            const left = Math.max(part.x, view.x)
            const top = Math.max(part.y, view.y)
            const right = Math.min(part.x + part.width, view.x + view.width)
            const bottom = Math.min(part.y + part.height, view.y + view.height)
            if (right <= left || bottom <= top || flickable === keeper.area)
                return
            part = Qt.rect(left, top, right - left, bottom - top)
        }
    }

    Connections {
        target: keeper.pending ? keeper.Window.window : null
        function onAfterAnimating() {
            const item = keeper.pending
            keeper.pending = null
            if (item) {
                keeper.show(item)
                keeper.shown(item)
            }
        }
    }
}
