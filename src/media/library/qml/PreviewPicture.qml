import QtQuick

// The previewed picture, fitted into the item with its proportions kept and centred. Drawn on a
// canvas (as the crop editor's picture is), whose texture goes with the window.
Canvas {
    id: picture

    property url source
    // The part of the item the picture covers.
    property real paintedWidth: 0
    property real paintedHeight: 0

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
    onImageLoaded: requestPaint()
    onWidthChanged: requestPaint()
    onHeightChanged: requestPaint()
    Component.onCompleted: follow()

    onPaint: {
        const ctx = getContext("2d")
        ctx.reset()
        if (width <= 0 || height <= 0 || loaded === "" || !isImageLoaded(loaded)) {
            paintedWidth = 0
            paintedHeight = 0
            return
        }
        const data = ctx.createImageData(loaded)
        if (!data || data.width <= 0 || data.height <= 0)
            return
        const scale = Math.min(width / data.width, height / data.height)
        const w = data.width * scale
        const h = data.height * scale
        ctx.drawImage(loaded, (width - w) / 2, (height - h) / 2, w, h)
        paintedWidth = w
        paintedHeight = h
    }
}
