import QtQuick

// The filmstrip's frames side by side, each filling its share of the strip and cut to it from the
// middle. Drawn on a canvas, which the window's scene graph cleans up with itself.
Canvas {
    id: strip

    property var sources: []

    property var loaded: []

    function follow() {
        const wanted = []
        for (let i = 0; i < sources.length; ++i)
            wanted.push(String(sources[i]))
        for (const old of loaded) {
            if (wanted.indexOf(old) < 0)
                unloadImage(old)
        }
        loaded = wanted
        for (const url of wanted)
            loadImage(url)
        requestPaint()
    }

    onSourcesChanged: follow()
    onImageLoaded: requestPaint()
    onWidthChanged: requestPaint()
    onHeightChanged: requestPaint()
    Component.onCompleted: follow()

    onPaint: {
        const ctx = getContext("2d")
        ctx.reset()
        const count = loaded.length
        if (width <= 0 || height <= 0 || count === 0)
            return
        const cell = width / count
        for (let i = 0; i < count; ++i) {
            const url = loaded[i]
            if (!isImageLoaded(url))
                continue
            const frame = ctx.createImageData(url)
            if (!frame || frame.width <= 0 || frame.height <= 0)
                continue
            // The frame covers its cell, cut to it from the middle.
            const scale = Math.max(cell / frame.width, height / frame.height)
            const w = frame.width * scale
            const h = frame.height * scale
            ctx.save()
            ctx.beginPath()
            ctx.rect(i * cell, 0, cell, height)
            ctx.clip()
            ctx.drawImage(url, i * cell + (cell - w) / 2, (height - h) / 2, w, h)
            ctx.restore()
        }
    }
}
