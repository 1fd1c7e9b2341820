import QtQuick
import Korvel.Ui

// A filled circle with an exclamation mark cut out of it, at the size of a 60-point symbol.
Canvas {
    implicitWidth: 60
    implicitHeight: 60
    onWidthChanged: requestPaint()
    onHeightChanged: requestPaint()

    onPaint: {
        const ctx = getContext("2d")
        ctx.reset()
        const s = Math.min(width, height)
        ctx.fillStyle = AppPalette.firmwareErrorSymbol
        ctx.beginPath()
        ctx.arc(width / 2, height / 2, s / 2, 0, 2 * Math.PI)
        ctx.fill()
        ctx.globalCompositeOperation = "destination-out"
        ctx.fillRect(width / 2 - s * 0.05, height / 2 - s * 0.28, s * 0.1, s * 0.36)
        ctx.beginPath()
        ctx.arc(width / 2, height / 2 + s * 0.22, s * 0.06, 0, 2 * Math.PI)
        ctx.fill()
    }
}
