import QtQuick
import Lumarok.Kit

// The main window's symbols, drawn in `color` in a square of `size` px: the sections'
// ("square.grid.2x2", "shippingbox", "rectangle.on.rectangle.angled", "record.circle",
// "gearshape", "person.crop.circle"), "person.crop.circle.fill", "chevron.right",
// "wand.and.stars", "square.and.arrow.up", "circle", "circle.inset.filled",
// "checkmark.circle.fill", "checkmark.seal.fill", "folder" and "doc".
Canvas {
    id: symbol
    property string name
    property color color: LumarokPalette.gold
    property real size: 16
    property real lineWidth: Math.max(1.2, size / 11)

    implicitWidth: size
    implicitHeight: size
    antialiasing: true

    onNameChanged: requestPaint()
    onColorChanged: requestPaint()
    onWidthChanged: requestPaint()
    onHeightChanged: requestPaint()

    function roundedRect(ctx, x, y, w, h, r) {
        ctx.beginPath()
        ctx.moveTo(x + r, y)
        ctx.arcTo(x + w, y, x + w, y + h, r)
        ctx.arcTo(x + w, y + h, x, y + h, r)
        ctx.arcTo(x, y + h, x, y, r)
        ctx.arcTo(x, y, x + w, y, r)
        ctx.closePath()
    }

    function circle(ctx, cx, cy, r) {
        ctx.beginPath()
        ctx.arc(cx, cy, r, 0, Math.PI * 2)
        ctx.closePath()
    }

    function check(ctx, s, colour) {
        ctx.strokeStyle = colour
        ctx.beginPath()
        ctx.moveTo(s * 0.3, s * 0.52)
        ctx.lineTo(s * 0.45, s * 0.67)
        ctx.lineTo(s * 0.72, s * 0.37)
        ctx.stroke()
    }

    onPaint: {
        const ctx = getContext("2d")
        ctx.reset()
        const s = Math.min(width, height)
        const c = s / 2
        const w = lineWidth
        ctx.lineWidth = w
        ctx.lineCap = "round"
        ctx.lineJoin = "round"
        ctx.strokeStyle = symbol.color
        ctx.fillStyle = symbol.color
        switch (symbol.name) {
        case "square.grid.2x2": {
            const g = s * 0.12, q = (s - 3 * g) / 2
            for (const [x, y] of [[g, g], [2 * g + q, g], [g, 2 * g + q], [2 * g + q, 2 * g + q]]) {
                roundedRect(ctx, x, y, q, q, q * 0.25)
                ctx.stroke()
            }
            break
        }
        case "shippingbox":
            roundedRect(ctx, s * 0.14, s * 0.3, s * 0.72, s * 0.56, s * 0.06)
            ctx.stroke()
            ctx.beginPath()
            ctx.moveTo(s * 0.14, s * 0.3); ctx.lineTo(s * 0.26, s * 0.14); ctx.lineTo(s * 0.74, s * 0.14); ctx.lineTo(s * 0.86, s * 0.3)
            ctx.moveTo(c, s * 0.14); ctx.lineTo(c, s * 0.3)
            ctx.moveTo(s * 0.4, s * 0.45); ctx.lineTo(s * 0.6, s * 0.45)
            ctx.stroke()
            break
        case "rectangle.on.rectangle.angled":
            roundedRect(ctx, s * 0.1, s * 0.32, s * 0.6, s * 0.52, s * 0.08)
            ctx.stroke()
            ctx.beginPath()
            ctx.moveTo(s * 0.3, s * 0.32); ctx.lineTo(s * 0.34, s * 0.16); ctx.lineTo(s * 0.9, s * 0.24); ctx.lineTo(s * 0.84, s * 0.7); ctx.lineTo(s * 0.7, s * 0.68)
            ctx.stroke()
            break
        case "record.circle":
            circle(ctx, c, c, c - w); ctx.stroke()
            circle(ctx, c, c, s * 0.22); ctx.fill()
            break
        case "gearshape": {
            const teeth = 8
            ctx.beginPath()
            for (let i = 0; i < teeth * 2; ++i) {
                const a = i * Math.PI / teeth
                const r = i % 2 === 0 ? c - w * 0.6 : c * 0.72
                const a1 = a - Math.PI / teeth / 2, a2 = a + Math.PI / teeth / 2
                if (i === 0) ctx.moveTo(c + r * Math.cos(a1), c + r * Math.sin(a1))
                else ctx.lineTo(c + r * Math.cos(a1), c + r * Math.sin(a1))
                ctx.lineTo(c + r * Math.cos(a2), c + r * Math.sin(a2))
            }
            ctx.closePath(); ctx.stroke()
            circle(ctx, c, c, s * 0.16); ctx.stroke()
            break
        }
        case "person.crop.circle":
        case "person.crop.circle.fill": {
            const filled = symbol.name.endsWith(".fill")
            circle(ctx, c, c, c - w / 2)
            if (filled) ctx.fill(); else ctx.stroke()
            ctx.save()
            circle(ctx, c, c, c - w / 2); ctx.clip()
            ctx.fillStyle = filled ? LumarokPalette.ink : symbol.color
            circle(ctx, c, s * 0.4, s * 0.17); ctx.fill()
            circle(ctx, c, s * 0.98, s * 0.36); ctx.fill()
            ctx.restore()
            break
        }
        case "chevron.right":
            ctx.beginPath()
            ctx.moveTo(s * 0.36, s * 0.2); ctx.lineTo(s * 0.66, c); ctx.lineTo(s * 0.36, s * 0.8)
            ctx.stroke()
            break
        case "wand.and.stars":
            ctx.beginPath()
            ctx.moveTo(s * 0.14, s * 0.86); ctx.lineTo(s * 0.6, s * 0.4)
            ctx.stroke()
            for (const [x, y, r] of [[0.72, 0.22, 0.12], [0.36, 0.2, 0.07], [0.82, 0.58, 0.07]]) {
                ctx.beginPath()
                ctx.moveTo(s * x, s * (y - r)); ctx.lineTo(s * x, s * (y + r))
                ctx.moveTo(s * (x - r), s * y); ctx.lineTo(s * (x + r), s * y)
                ctx.stroke()
            }
            break
        case "square.and.arrow.up":
            ctx.beginPath()
            ctx.moveTo(s * 0.34, s * 0.4); ctx.lineTo(s * 0.2, s * 0.4); ctx.lineTo(s * 0.2, s * 0.88)
            ctx.lineTo(s * 0.8, s * 0.88); ctx.lineTo(s * 0.8, s * 0.4); ctx.lineTo(s * 0.66, s * 0.4)
            ctx.moveTo(c, s * 0.62); ctx.lineTo(c, s * 0.1)
            ctx.moveTo(s * 0.34, s * 0.25); ctx.lineTo(c, s * 0.1); ctx.lineTo(s * 0.66, s * 0.25)
            ctx.stroke()
            break
        case "folder":
            ctx.beginPath()
            ctx.moveTo(s * 0.1, s * 0.82); ctx.lineTo(s * 0.1, s * 0.2); ctx.lineTo(s * 0.38, s * 0.2)
            ctx.lineTo(s * 0.46, s * 0.3); ctx.lineTo(s * 0.9, s * 0.3); ctx.lineTo(s * 0.9, s * 0.82)
            ctx.closePath()
            ctx.moveTo(s * 0.1, s * 0.42); ctx.lineTo(s * 0.9, s * 0.42)
            ctx.stroke()
            break
        case "doc":
            ctx.beginPath()
            ctx.moveTo(s * 0.2, s * 0.08); ctx.lineTo(s * 0.6, s * 0.08); ctx.lineTo(s * 0.8, s * 0.28)
            ctx.lineTo(s * 0.8, s * 0.92); ctx.lineTo(s * 0.2, s * 0.92); ctx.closePath()
            ctx.moveTo(s * 0.6, s * 0.08); ctx.lineTo(s * 0.6, s * 0.28); ctx.lineTo(s * 0.8, s * 0.28)
            ctx.stroke()
            break
        case "circle":
            circle(ctx, c, c, c - w); ctx.stroke()
            break
        case "circle.inset.filled":
            circle(ctx, c, c, c - w); ctx.stroke()
            circle(ctx, c, c, s * 0.26); ctx.fill()
            break
        case "checkmark.circle.fill":
            circle(ctx, c, c, c - w / 2); ctx.fill()
            ctx.lineWidth = w * 1.3
            check(ctx, s, LumarokPalette.ink)
            break
        case "checkmark.seal.fill": {
            ctx.beginPath()
            const points = 12
            for (let i = 0; i < points * 2; ++i) {
                const a = i * Math.PI / points
                const r = i % 2 === 0 ? c - w / 2 : c * 0.8
                if (i === 0) ctx.moveTo(c + r * Math.cos(a), c + r * Math.sin(a))
                else ctx.lineTo(c + r * Math.cos(a), c + r * Math.sin(a))
            }
            ctx.closePath(); ctx.fill()
            ctx.lineWidth = w * 1.3
            check(ctx, s, LumarokPalette.ink)
            break
        }
        default:
            break
        }
    }
}
