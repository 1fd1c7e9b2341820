import QtQuick
import Korvel.Ui

// The account screens' small symbols, drawn in one colour (the Google mark in its own four):
// "eye", "eyeSlash", "chevronRight", "chevronDown", "xmark", "checkmark", "google", "apple".
Canvas {
    id: icon

    property string symbol
    property color color: AppPalette.white
    // Stroke width of the line symbols, relative to a 20-point square.
    property real weight: 1.8

    implicitWidth: 20
    implicitHeight: 20

    onSymbolChanged: requestPaint()
    onColorChanged: requestPaint()
    onWidthChanged: requestPaint()
    onHeightChanged: requestPaint()

    onPaint: {
        const ctx = getContext("2d")
        ctx.reset()
        const s = Math.min(width, height)
        if (s <= 0)
            return
        ctx.translate((width - s) / 2, (height - s) / 2)
        ctx.scale(s / 20, s / 20)
        ctx.strokeStyle = color
        ctx.fillStyle = color
        ctx.lineWidth = weight
        ctx.lineCap = "round"
        ctx.lineJoin = "round"
        switch (symbol) {
        case "eye":
        case "eyeSlash":
            ctx.beginPath()
            ctx.moveTo(1.5, 10)
            ctx.quadraticCurveTo(10, 1, 18.5, 10)
            ctx.quadraticCurveTo(10, 19, 1.5, 10)
            ctx.closePath()
            ctx.stroke()
            ctx.beginPath()
            ctx.arc(10, 10, 3, 0, 2 * Math.PI)
            ctx.fill()
            if (symbol === "eyeSlash") {
                ctx.beginPath()
                ctx.moveTo(3, 17)
                ctx.lineTo(17, 3)
                ctx.stroke()
            }
            break
        case "chevronRight":
            ctx.beginPath()
            ctx.moveTo(7, 3.5)
            ctx.lineTo(13.5, 10)
            ctx.lineTo(7, 16.5)
            ctx.stroke()
            break
        case "chevronDown":
            ctx.beginPath()
            ctx.moveTo(3.5, 7)
            ctx.lineTo(10, 13.5)
            ctx.lineTo(16.5, 7)
            ctx.stroke()
            break
        case "xmark":
            ctx.beginPath()
            ctx.moveTo(4, 4)
            ctx.lineTo(16, 16)
            ctx.moveTo(16, 4)
            ctx.lineTo(4, 16)
            ctx.stroke()
            break
        case "checkmark":
            ctx.beginPath()
            ctx.moveTo(3, 10.5)
            ctx.lineTo(8, 15.5)
            ctx.lineTo(17, 4.5)
            ctx.stroke()
            break
        case "google":
            drawGoogle(ctx)
            break
        case "apple":
            drawApple(ctx)
            break
        }
    }

    function drawGoogle(ctx) {
        const r = 6.5
        ctx.lineWidth = 3.2
        ctx.lineCap = "butt"
        const arcs = [
            [AppPalette.googleRed, -2.45, -0.75],
            [AppPalette.googleYellow, 2.45, 3.85],
            [AppPalette.googleGreen, 0.65, 2.45],
            [AppPalette.googleBlue, 0, 0.65],
        ]
        for (const a of arcs) {
            ctx.strokeStyle = a[0]
            ctx.beginPath()
            ctx.arc(10, 10, r, a[1], a[2])
            ctx.stroke()
        }
        ctx.fillStyle = AppPalette.googleBlue
        ctx.fillRect(10, 8.4, r + 1.6, 3.2)
    }

    function drawApple(ctx) {
        ctx.beginPath()
        ctx.moveTo(10, 6.2)
        ctx.bezierCurveTo(8.6, 5.2, 5.2, 4.8, 3.8, 8.2)
        ctx.bezierCurveTo(2.6, 11.4, 4.4, 16.6, 6.8, 17.8)
        ctx.bezierCurveTo(8, 18.4, 8.8, 17.6, 10, 17.6)
        ctx.bezierCurveTo(11.2, 17.6, 12, 18.4, 13.2, 17.8)
        ctx.bezierCurveTo(14.6, 17, 15.8, 15, 16.4, 13.4)
        ctx.bezierCurveTo(14.6, 12.6, 14, 10.2, 15.8, 8.4)
        ctx.bezierCurveTo(14.4, 5, 11.4, 5.2, 10, 6.2)
        ctx.closePath()
        ctx.fill()
        ctx.beginPath()
        ctx.moveTo(10.2, 5.4)
        ctx.bezierCurveTo(10, 3.6, 11.4, 2, 13.2, 1.8)
        ctx.bezierCurveTo(13.4, 3.6, 12, 5.2, 10.2, 5.4)
        ctx.closePath()
        ctx.fill()
    }
}
