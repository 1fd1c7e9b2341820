import QtQuick

// A picture drawn across its box and clipped to a rounded rectangle (radius 0: square corners).
// Drawn on a canvas, which the window's scene graph cleans up with itself.
Canvas {
    id: picture

    property url source
    property real radius: 0

    onSourceChanged: if (source.toString() !== "") loadImage(source)
    onImageLoaded: requestPaint()
    onWidthChanged: requestPaint()
    onHeightChanged: requestPaint()
    Component.onCompleted: if (source.toString() !== "") loadImage(source)

    onPaint: {
        const ctx = getContext("2d")
        ctx.reset()
        if (width <= 0 || height <= 0 || !isImageLoaded(source))
            return
        ctx.beginPath()
        ctx.roundedRect(0, 0, width, height, radius, radius)
        ctx.clip()
        ctx.drawImage(source, 0, 0, width, height)
    }
}
