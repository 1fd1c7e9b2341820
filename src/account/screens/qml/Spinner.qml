import QtQuick
import Korvel.Ui

// The small progress spinner of a button that waits for the server.
Canvas {
    id: spinner

    property color color: AppPalette.white

    implicitWidth: 18
    implicitHeight: 18

    onColorChanged: requestPaint()
    onPaint: {
        const ctx = getContext("2d")
        ctx.reset()
        const r = Math.min(width, height) / 2 - 1.5
        ctx.lineWidth = 2
        ctx.lineCap = "round"
        ctx.strokeStyle = color
        ctx.beginPath()
        ctx.arc(width / 2, height / 2, r, 0, 1.5 * Math.PI)
        ctx.stroke()
    }

    RotationAnimator on rotation {
        from: 0
        to: 360
        duration: 900
        loops: Animation.Infinite
        running: spinner.visible
    }
}
