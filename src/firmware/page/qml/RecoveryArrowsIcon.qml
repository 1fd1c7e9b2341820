import QtQuick
import Korvel.Ui

// Two arrows chasing each other round a triangle, in the system orange.
Canvas {
    implicitWidth: 36
    implicitHeight: 36
    onWidthChanged: requestPaint()
    onHeightChanged: requestPaint()

    onPaint: {
        const ctx = getContext("2d")
        ctx.reset()
        const cx = width / 2, cy = height / 2, r = Math.min(width, height) * 0.3
        ctx.strokeStyle = AppPalette.firmwareRecoverySymbol
        ctx.fillStyle = AppPalette.firmwareRecoverySymbol
        ctx.lineWidth = 2.5
        for (const start of [0.15, 1.15]) {
            const a0 = start * Math.PI, a1 = a0 + 0.75 * Math.PI
            ctx.beginPath()
            ctx.arc(cx, cy, r, a0, a1)
            ctx.stroke()
            const tx = cx + r * Math.cos(a1), ty = cy + r * Math.sin(a1)
            const dx = -Math.sin(a1), dy = Math.cos(a1)
            ctx.beginPath()
            ctx.moveTo(tx + dx * 5, ty + dy * 5)
            ctx.lineTo(tx - dy * 5, ty + dx * 5)
            ctx.lineTo(tx + dy * 5, ty - dx * 5)
            ctx.closePath()
            ctx.fill()
        }
    }
}
