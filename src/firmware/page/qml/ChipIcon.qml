import QtQuick
import Korvel.Ui

// A memory chip: an outlined body with a core and three pins on each side, in white.
Canvas {
    implicitWidth: 40
    implicitHeight: 40
    onWidthChanged: requestPaint()
    onHeightChanged: requestPaint()

    onPaint: {
        const ctx = getContext("2d")
        ctx.reset()
        const s = Math.min(width, height) * 0.7, x0 = (width - s) / 2, y0 = (height - s) / 2
        ctx.strokeStyle = AppPalette.white
        ctx.fillStyle = AppPalette.white
        ctx.lineWidth = 2.5
        ctx.beginPath()
        ctx.roundedRect(x0 + s * 0.18, y0 + s * 0.18, s * 0.64, s * 0.64, 3, 3)
        ctx.stroke()
        ctx.fillRect(x0 + s * 0.36, y0 + s * 0.36, s * 0.28, s * 0.28)
        for (let i = 0; i < 3; ++i) {
            const p = s * (0.32 + i * 0.18)
            ctx.fillRect(x0 + p - 1.25, y0, 2.5, s * 0.14)
            ctx.fillRect(x0 + p - 1.25, y0 + s * 0.86, 2.5, s * 0.14)
            ctx.fillRect(x0, y0 + p - 1.25, s * 0.14, 2.5)
            ctx.fillRect(x0 + s * 0.86, y0 + p - 1.25, s * 0.14, 2.5)
        }
    }
}
