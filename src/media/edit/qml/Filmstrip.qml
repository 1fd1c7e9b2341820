import QtQuick
import QtQuick.Shapes
import Korvel.Edit
import Korvel.Ui

// The trim filmstrip: thumbnails, the dimmed cut-off parts, the kept range in yellow, the
// playhead and the two grips. Every drag event goes to the editor with the strip's width. Tab
// reaches each grip; the arrows move it and Space plays or pauses (the editor decides how far).
Item {
    id: strip
    required property PhotoEditController controller
    readonly property real w: width
    implicitHeight: 56

    Item {
        anchors.fill: parent
        clip: true

        Rectangle {
            anchors.fill: parent
            visible: strip.controller.thumbnails.length === 0
            color: AppPalette.filmstripBackground
        }
        FilmstripFrames {
            anchors.fill: parent
            sources: strip.controller.thumbnails
        }
        Rectangle {
            visible: strip.controller.trimStart > 0
            width: strip.controller.trimStart * strip.w
            height: strip.height
            color: AppPalette.filmstripOutside
        }
        Rectangle {
            visible: strip.controller.trimEnd < 1
            x: strip.controller.trimEnd * strip.w
            width: (1 - strip.controller.trimEnd) * strip.w
            height: strip.height
            color: AppPalette.filmstripOutside
        }
        Rectangle {
            x: strip.controller.trimStart * strip.w
            width: Math.max(0, (strip.controller.trimEnd - strip.controller.trimStart) * strip.w)
            height: strip.height
            color: AppPalette.clear
            border.color: AppPalette.filmstripSelection
            border.width: 2
        }
        Rectangle {
            x: strip.controller.videoProgress * strip.w - 1
            width: 2
            height: strip.height
            color: AppPalette.filmstripHandle
        }
        Repeater {
            model: [strip.controller.trimStart, strip.controller.trimEnd]
            Rectangle {
                required property real modelData
                x: modelData * strip.w - 3
                width: 6
                height: strip.height
                radius: 2
                color: AppPalette.filmstripSelection
            }
        }
        // Rounds the strip's corners against the editor's black background.
        Shape {
            anchors.fill: parent
            ShapePath {
                fillColor: AppPalette.black
                strokeColor: AppPalette.clear
                fillRule: ShapePath.OddEvenFill
                startX: 0; startY: 0
                PathLine { x: strip.w; y: 0 }
                PathLine { x: strip.w; y: strip.height }
                PathLine { x: 0; y: strip.height }
                PathLine { x: 0; y: 0 }
                PathMove { x: 4; y: 0 }
                PathLine { x: strip.w - 4; y: 0 }
                PathArc { x: strip.w; y: 4; radiusX: 4; radiusY: 4 }
                PathLine { x: strip.w; y: strip.height - 4 }
                PathArc { x: strip.w - 4; y: strip.height; radiusX: 4; radiusY: 4 }
                PathLine { x: 4; y: strip.height }
                PathArc { x: 0; y: strip.height - 4; radiusX: 4; radiusY: 4 }
                PathLine { x: 0; y: 4 }
                PathArc { x: 4; y: 0; radiusX: 4; radiusY: 4 }
            }
        }
        MouseArea {
            anchors.fill: parent
            preventStealing: true
            onPressed: (mouse) => strip.controller.filmstripDragChanged(mouse.x, strip.w)
            onPositionChanged: (mouse) => strip.controller.filmstripDragChanged(mouse.x, strip.w)
            onReleased: strip.controller.filmstripDragEnded()
            onCanceled: strip.controller.filmstripDragEnded()
        }
    }

    // The grips as the keyboard reaches them, over the drawn ones; their rings lie outside the
    // strip. Only Tab gives them the focus (a click or drag goes to the strip below), so the ring
    // shows whenever one has it.
    Repeater {
        model: [
            { name: "trimStartHandle", target: PhotoEditController.TrimStartHandle },
            { name: "trimEndHandle", target: PhotoEditController.TrimEndHandle }
        ]
        Item {
            id: grip
            required property var modelData
            objectName: modelData.name
            readonly property real at: modelData.target === PhotoEditController.TrimStartHandle
                ? strip.controller.trimStart : strip.controller.trimEnd
            x: at * strip.w - 3
            width: 6
            height: strip.height
            activeFocusOnTab: true
            Keys.onPressed: (event) => {
                event.accepted = strip.controller.keyPressed(grip.modelData.target, event.key, event.modifiers)
            }
            FocusRing {
                gap: 2
                radius: 2 + gap
            }
        }
    }
}
