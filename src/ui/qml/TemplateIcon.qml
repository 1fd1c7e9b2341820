import QtQuick

// A template image: the picture's shape filled with one colour, scaled to fit a square of size
// points. Drawn on a canvas, which the window's scene graph cleans up with itself.
//
// The canvas keeps every picture it has loaded and signals imageLoaded only for the first load, so
// a source it already holds (a button switching back to its first symbol) is drawn at once instead.
Canvas {
    id: icon

    property url source
    property color color: AppPalette.textPrimary
    property int size: 20

    implicitWidth: size
    implicitHeight: size

    // A relative source is resolved against the canvas's place, which it learns only once it is
    // complete: a load asked for before would go out as a network request for the bare name.
    property bool complete: false

    function show() {
        if (!complete)
            return
        if (source.toString() !== "" && !isImageLoaded(source))
            loadImage(source)
        requestPaint()
    }

    onSourceChanged: show()
    onImageLoaded: requestPaint()
    onColorChanged: requestPaint()
    onWidthChanged: requestPaint()
    onHeightChanged: requestPaint()
    Component.onCompleted: {
        complete = true
        show()
    }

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
