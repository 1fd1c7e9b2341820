import QtQuick
import Korvel.Ui

// An external drive with a small cross at its corner.
Canvas {
    implicitWidth: 64
    implicitHeight: 52
    onWidthChanged: requestPaint()
    onHeightChanged: requestPaint()

    onPaint: {
        const ctx = getContext("2d")
        ctx.reset()
        ctx.strokeStyle = AppPalette.firmwareNoDeviceSymbol
        ctx.fillStyle = AppPalette.firmwareNoDeviceSymbol
        ctx.lineWidth = 3
        ctx.beginPath()
        ctx.roundedRect(4, height * 0.35, width * 0.72, height * 0.45, 6, 6)
        ctx.stroke()
        ctx.beginPath()
        ctx.arc(width * 0.62, height * 0.575, 3, 0, 2 * Math.PI)
        ctx.fill()
        const cx = width * 0.82, cy = height * 0.3, r = 9
        ctx.beginPath()
        ctx.moveTo(cx - r, cy - r)
        ctx.lineTo(cx + r, cy + r)
        ctx.moveTo(cx + r, cy - r)
        ctx.lineTo(cx - r, cy + r)
        ctx.stroke()
    }
}
