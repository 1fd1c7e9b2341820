import QtQuick

// A picture drawn across its box and clipped to a rounded rectangle (radius 0: square corners).
// Drawn on a canvas, which the window's scene graph cleans up with itself.
//
// The canvas keeps every picture it has loaded and signals imageLoaded only for the first load, so
// a source it already holds (switching back to an earlier picture) is drawn at once instead.
Canvas {
    id: picture

    property url source
    property real radius: 0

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
    onWidthChanged: requestPaint()
    onHeightChanged: requestPaint()
    onRadiusChanged: requestPaint()
    Component.onCompleted: {
        complete = true
        show()
    }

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
