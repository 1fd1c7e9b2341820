import QtQuick

// A filled warning triangle with the exclamation mark cut out of it, painted with a gradient.
// The default size matches a 64-point symbol.
Canvas {
    id: icon

    property GradientFill fill: null

    implicitWidth: 72
    implicitHeight: 64

    onWidthChanged: requestPaint()
    onHeightChanged: requestPaint()
    onFillChanged: requestPaint()

    onPaint: {
        const ctx = getContext("2d")
        ctx.reset()
        const w = width, h = height
        if (w <= 0 || h <= 0)
            return
        if (fill) {
            const g = ctx.createLinearGradient(fill.start.x * w, fill.start.y * h, fill.end.x * w, fill.end.y * h)
            g.addColorStop(0, fill.startColor)
            g.addColorStop(1, fill.endColor)
            ctx.fillStyle = g
        } else {
            ctx.fillStyle = AppPalette.textPrimary
        }
        const corner = w * 0.12
        ctx.beginPath()
        ctx.moveTo(w / 2, h)
        ctx.arcTo(w, h, w / 2, 0, corner)
        ctx.arcTo(w / 2, 0, 0, h, corner)
        ctx.arcTo(0, h, w, h, corner)
        ctx.closePath()
        ctx.fill()

        // The mark is cut out, so the card shows through it.
        ctx.globalCompositeOperation = "destination-out"
        ctx.fillStyle = AppPalette.black
        const barWidth = w * 0.1
        ctx.beginPath()
        ctx.roundedRect(w / 2 - barWidth / 2, h * 0.30, barWidth, h * 0.36, barWidth / 2, barWidth / 2)
        ctx.fill()
        ctx.beginPath()
        ctx.arc(w / 2, h * 0.80, barWidth * 0.62, 0, 2 * Math.PI)
        ctx.fill()
    }
}
