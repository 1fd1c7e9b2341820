import QtQuick

// The picture being cropped, drawn into `frame` (in the canvas's own points, which may reach past
// its edges while zoomed in). Drawn on a canvas the size of the visible area, which the window's
// scene graph cleans up with itself.
Canvas {
    id: picture

    property url source
    property rect frame

    property string loaded

    function follow() {
        const wanted = source.toString()
        if (loaded !== "" && loaded !== wanted)
            unloadImage(loaded)
        loaded = wanted
        if (wanted !== "")
            loadImage(wanted)
        requestPaint()
    }

    onSourceChanged: follow()
    onFrameChanged: requestPaint()
    onImageLoaded: requestPaint()
    onWidthChanged: requestPaint()
    onHeightChanged: requestPaint()
    Component.onCompleted: follow()

    onPaint: {
        const ctx = getContext("2d")
        ctx.reset()
        if (width <= 0 || height <= 0 || loaded === "" || !isImageLoaded(loaded))
            return
        if (frame.width <= 0 || frame.height <= 0)
            return
        ctx.drawImage(loaded, frame.x, frame.y, frame.width, frame.height)
    }
}
