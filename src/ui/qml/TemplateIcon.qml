import QtQuick

// A template image: the picture's shape filled with one colour, scaled to fit a square of size
// points. Drawn on a canvas, which the window's scene graph cleans up with itself.
Canvas {
    id: icon

    property url source
    property color color: AppPalette.textPrimary
    property int size: 20

    implicitWidth: size
    implicitHeight: size

    onSourceChanged: if (source.toString() !== "") loadImage(source)
    onImageLoaded: requestPaint()
    onColorChanged: requestPaint()
    onWidthChanged: requestPaint()
    onHeightChanged: requestPaint()
    Component.onCompleted: if (source.toString() !== "") loadImage(source)

    onPaint: {
        const ctx = getContext("2d")
        ctx.reset()
        if (width <= 0 || height <= 0 || !isImageLoaded(source))
            return
        ctx.drawImage(source, 0, 0, width, height)
        ctx.globalCompositeOperation = "source-in"
        ctx.fillStyle = icon.color
        ctx.fillRect(0, 0, width, height)
    }
}
