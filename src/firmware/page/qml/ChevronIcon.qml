import QtQuick
import Korvel.Ui

Canvas {
    implicitWidth: 10
    implicitHeight: 16
    onPaint: {
        const ctx = getContext("2d")
        ctx.reset()
        ctx.strokeStyle = AppPalette.firmwareRowChevron
        ctx.lineWidth = 2
        ctx.beginPath()
        ctx.moveTo(2, 2)
        ctx.lineTo(width - 2, height / 2)
        ctx.lineTo(2, height - 2)
        ctx.stroke()
    }
}
