import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import QtMultimedia
import Korvel.Edit
import Korvel.Ui

// The full-window crop editor for a picture or, with a videoURL, a video: the picture under a
// fixed circle, zoomed and moved by the user; for a video also the time row, the filmstrip and
// playback. The result comes back through confirmed(); the caller removes the editor.
// By keyboard: every control is a Tab stop; the crop area has the keys when the editor opens (the
// arrows move the crop, + and - zoom); the position and the trim grips answer the arrows and
// Space; Return confirms and Escape cancels wherever no control takes the key itself.
Rectangle {
    id: view
    property var image
    property string title
    property url videoURL
    property var initialCropRect
    property var initialTrimStart
    property var initialTrimEnd
    signal cancelled()
    signal confirmed(rect rect, real trimStart, real trimEnd)

    readonly property color orange: AppPalette.editorOrange
    readonly property alias controller: ctrl
    readonly property bool springing: ctrl.zoomAnimation === PhotoEditController.SpringAnimation
    color: AppPalette.black

    Keys.onPressed: (event) => {
        event.accepted = ctrl.keyPressed(PhotoEditController.Editor, event.key, event.modifiers)
    }

    PhotoEditController {
        id: ctrl
        image: view.image
        title: view.title
        videoURL: view.videoURL
        initialCropRect: view.initialCropRect
        initialTrimStart: view.initialTrimStart
        initialTrimEnd: view.initialTrimEnd
        onCancelled: view.cancelled()
        onConfirmed: (rect, trimStart, trimEnd) => view.confirmed(rect, trimStart, trimEnd)
    }
    Component.onCompleted: {
        ctrl.setVideoOutput(player)
        ctrl.start()
    }
    Component.onDestruction: ctrl.tearDown()

    Column {
        anchors.fill: parent

        Item {
            id: header
            width: parent.width
            height: headerRow.implicitHeight + 32
            Row {
                id: headerRow
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.leftMargin: 28
                anchors.rightMargin: 28
                anchors.verticalCenter: parent.verticalCenter
                spacing: 12
                Text {
                    id: titleText
                    anchors.verticalCenter: parent.verticalCenter
                    text: ctrl.titleText
                    textFormat: Text.PlainText
                    color: AppPalette.textPrimary
                    font.pixelSize: 16
                    font.bold: true
                    font.letterSpacing: 2
                }
                Item {
                    width: headerRow.width - titleText.width - cancelButton.width - confirmButton.width
                        - 3 * headerRow.spacing
                    height: 1
                }
                CapsuleButton {
                    id: cancelButton
                    objectName: "cancelButton"
                    anchors.verticalCenter: parent.verticalCenter
                    text: qsTr("Cancel")
                    fontPixelSize: 14
                    horizontalPadding: 22
                    verticalPadding: 10
                    background: EditorCapsule { pressed: cancelButton.pressed }
                    onClicked: ctrl.cancel()
                }
                CapsuleButton {
                    id: confirmButton
                    objectName: "confirmButton"
                    anchors.verticalCenter: parent.verticalCenter
                    text: qsTr("Confirm")
                    fontPixelSize: 14
                    horizontalPadding: 22
                    verticalPadding: 10
                    background: EditorCapsule { pressed: confirmButton.pressed; accent: true }
                    onClicked: ctrl.confirmCrop()
                }
            }
        }

        T.Control {
            id: cropArea
            objectName: "cropArea"
            width: parent.width
            height: parent.height - header.height - bottom.height
            clip: true
            focusPolicy: Qt.StrongFocus
            // Has the keyboard when the editor opens, so the arrows move the crop at once.
            focus: true
            // A key has moved or zoomed the picture since the area took the focus: the ring shows
            // then too, as when Tab brought the focus here.
            property bool keyed: false
            onActiveFocusChanged: if (!activeFocus) keyed = false
            Keys.onPressed: (event) => {
                event.accepted = ctrl.keyPressed(PhotoEditController.CropArea, event.key, event.modifiers)
                if (event.accepted)
                    keyed = true
            }
            onWidthChanged: ctrl.setViewSize(width, height)
            onHeightChanged: ctrl.setViewSize(width, height)

            // Where the picture lies; it moves and grows in animated steps when the zoom asks.
            Item {
                id: pictureFrame
                x: ctrl.pictureRect.x
                y: ctrl.pictureRect.y
                width: ctrl.pictureRect.width
                height: ctrl.pictureRect.height
                Behavior on x { enabled: ctrl.zoomAnimation !== PhotoEditController.NoAnimation; ZoomAnimation { spring: view.springing } }
                Behavior on y { enabled: ctrl.zoomAnimation !== PhotoEditController.NoAnimation; ZoomAnimation { spring: view.springing } }
                Behavior on width { enabled: ctrl.zoomAnimation !== PhotoEditController.NoAnimation; ZoomAnimation { spring: view.springing } }
                Behavior on height { enabled: ctrl.zoomAnimation !== PhotoEditController.NoAnimation; ZoomAnimation { spring: view.springing } }
            }
            EditorPicture {
                anchors.fill: parent
                visible: !ctrl.showsPlayer
                source: ctrl.displayedImageSource
                frame: Qt.rect(pictureFrame.x, pictureFrame.y, pictureFrame.width, pictureFrame.height)
            }
            VideoOutput {
                id: player
                x: ctrl.pictureRect.x
                y: ctrl.pictureRect.y
                width: ctrl.pictureRect.width
                height: ctrl.pictureRect.height
                visible: ctrl.showsPlayer
                fillMode: VideoOutput.Stretch
                orientation: ctrl.playerRotation
            }
            CropCircleOverlay {
                anchors.fill: parent
                diameter: ctrl.circleRect.width
            }
            BusyIndicator {
                anchors.centerIn: parent
                visible: ctrl.showsLoadingIndicator
                running: visible
                scale: 1.2
                palette.dark: AppPalette.textPrimary
            }
            DragHandler {
                target: null
                onTranslationChanged: if (active) ctrl.dragChanged(translation.x, translation.y)
                onActiveChanged: if (!active) ctrl.dragEnded()
            }
            PinchHandler {
                target: null
                onActiveScaleChanged: if (active) ctrl.pinchChanged(activeScale)
                onActiveChanged: if (!active) ctrl.pinchEnded(activeScale)
            }
            // Inside the edge: the area clips what lies beyond it.
            FocusRing {
                shown: cropArea.visualFocus || (cropArea.activeFocus && cropArea.keyed)
                gap: -3
                radius: 4
            }
        }

        Column {
            id: bottom
            width: parent.width

            Row {
                id: timeRow
                visible: ctrl.isVideo
                x: 40
                width: parent.width - 80
                spacing: 10
                Text {
                    width: 38
                    anchors.verticalCenter: parent.verticalCenter
                    horizontalAlignment: Text.AlignRight
                    text: ctrl.playheadText
                    color: AppPalette.grey55
                    font.pixelSize: 11
                    font.family: "monospace"
                }
                Slider {
                    id: slider
                    objectName: "positionSlider"
                    width: timeRow.width - 2 * 38 - 2 * timeRow.spacing
                    from: 0
                    to: 1
                    value: ctrl.videoProgress
                    onMoved: ctrl.setSliderProgress(value)
                    Keys.onPressed: (event) => {
                        event.accepted = ctrl.keyPressed(PhotoEditController.Position, event.key, event.modifiers)
                    }
                    FocusRing {
                        shown: slider.visualFocus
                        gap: 0
                        radius: 6
                    }
                    background: Rectangle {
                        x: slider.leftPadding
                        y: slider.topPadding + slider.availableHeight / 2 - height / 2
                        width: slider.availableWidth
                        height: 4
                        radius: 2
                        color: AppPalette.sliderTrack
                        Rectangle {
                            width: slider.visualPosition * parent.width
                            height: parent.height
                            radius: 2
                            color: view.orange
                        }
                    }
                    handle: Rectangle {
                        x: slider.leftPadding + slider.visualPosition * (slider.availableWidth - width)
                        y: slider.topPadding + slider.availableHeight / 2 - height / 2
                        width: 16
                        height: 16
                        radius: 8
                        color: AppPalette.textPrimary
                    }
                }
                Text {
                    width: 38
                    anchors.verticalCenter: parent.verticalCenter
                    horizontalAlignment: Text.AlignLeft
                    text: ctrl.durationText
                    color: AppPalette.grey55
                    font.pixelSize: 11
                    font.family: "monospace"
                }
            }

            Item {
                visible: ctrl.isVideo
                width: parent.width
                height: visible ? 14 + 56 + 24 : 0
                Row {
                    id: filmRow
                    x: 40
                    y: 14
                    width: parent.width - 80
                    spacing: 12
                    IconButton {
                        objectName: "playButton"
                        width: 28
                        anchors.verticalCenter: parent.verticalCenter
                        iconSize: 20
                        icon: ctrl.isPlaying ? "pause.svg" : "play.svg"
                        onClicked: ctrl.togglePlayback()
                        Keys.onPressed: (event) => {
                            event.accepted = ctrl.keyPressed(PhotoEditController.PlayButton, event.key, event.modifiers)
                        }
                    }
                    Filmstrip {
                        controller: ctrl
                        width: filmRow.width - 28 - filmRow.spacing
                        height: 56
                    }
                }
            }

            Item {
                width: parent.width
                height: 22 + 8 + 36
                Row {
                    x: 40
                    y: 18
                    spacing: 28
                    IconButton { objectName: "zoomInButton"; icon: "zoom-in.svg"; onClicked: ctrl.zoomIn() }
                    IconButton { objectName: "zoomOutButton"; icon: "zoom-out.svg"; onClicked: ctrl.zoomOut() }
                }
                IconButton {
                    objectName: "resetZoomButton"
                    x: parent.width - 40 - width
                    y: 18
                    icon: "reset.svg"
                    onClicked: ctrl.resetZoom()
                }
            }
        }
    }
}
