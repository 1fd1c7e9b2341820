import QtQuick

// A rounded rectangle filled with a GradientFill, or with fillColor when no gradient is given. The
// default radius makes a capsule (a circle when the shape is square).
Canvas {
    id: shape

    property GradientFill fill: null
    property color fillColor: AppPalette.clear
    property real radius: Math.min(width, height) / 2

    onWidthChanged: requestPaint()
    onHeightChanged: requestPaint()
    onRadiusChanged: requestPaint()
    onFillColorChanged: requestPaint()
    onFillChanged: requestPaint()

    Connections {
        target: shape.fill
        ignoreUnknownSignals: true
        function onStartColorChanged() { shape.requestPaint() }
        function onEndColorChanged() { shape.requestPaint() }
        function onStartChanged() { shape.requestPaint() }
        function onEndChanged() { shape.requestPaint() }
    }

    onPaint: {
        const ctx = getContext("2d")
        ctx.reset()
        if (width <= 0 || height <= 0)
            return
        if (fill) {
            const g = ctx.createLinearGradient(fill.start.x * width, fill.start.y * height,
                                               fill.end.x * width, fill.end.y * height)
            g.addColorStop(0, fill.startColor)
            g.addColorStop(1, fill.endColor)
            ctx.fillStyle = g
        } else {
            ctx.fillStyle = fillColor
        }
        const r = Math.min(radius, width / 2, height / 2)
        ctx.beginPath()
        ctx.roundedRect(0, 0, width, height, r, r)
        ctx.fill()
    }
}
