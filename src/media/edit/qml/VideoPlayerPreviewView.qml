import QtQuick
import QtQuick.Controls.Basic
import QtMultimedia
import Korvel.Edit
import Korvel.Ui

// The full-window preview of the page's videos: the picture on black, a top bar with the file
// name, Edit and Close, and a bottom panel with the scrubber and the transport buttons.
// Escape closes, Space plays and pauses; Tab reaches Edit and Close.
Rectangle {
    id: view
    required property url url
    required property list<url> allFiles
    property list<string> editableNames: []
    // Whether the page offers Edit at all.
    property bool editEnabled: false
    signal closed()
    signal editRequested(url url)

    readonly property alias model: preview
    readonly property VideoPlayerController ctrl: preview.controller
    color: AppPalette.black
    focus: true

    VideoPlayerPreviewModel {
        id: preview
        url: view.url
        allFiles: view.allFiles
        editableNames: view.editableNames
        editEnabled: view.editEnabled
        onCloseRequested: view.closed()
        onEditRequested: (url) => view.editRequested(url)
    }
    Component.onCompleted: {
        view.ctrl.setVideoOutput(picture)
        preview.appear()
        view.forceActiveFocus()
    }
    Component.onDestruction: preview.disappear()
    Keys.onPressed: (event) => { event.accepted = preview.handleKey(event.key) }

    VideoOutput {
        id: picture
        anchors.fill: parent
        fillMode: VideoOutput.PreserveAspectFit
    }

    Rectangle {
        id: topBar
        anchors.left: parent.left
        anchors.right: parent.right
        height: 14 + 28 + 32
        gradient: Gradient {
            GradientStop { position: 0; color: AppPalette.videoTopShade }
            GradientStop { position: 1; color: AppPalette.clear }
        }
        Text {
            anchors.left: parent.left
            anchors.leftMargin: 20
            anchors.right: editButton.visible ? editButton.left : closeButton.left
            anchors.rightMargin: 12
            y: 14 + (28 - height) / 2
            text: preview.fileName
            textFormat: Text.PlainText
            color: AppPalette.textPrimary
            font.pixelSize: 13
            font.weight: Font.Medium
            elide: Text.ElideMiddle
            maximumLineCount: 1
        }
        Rectangle {
            id: editButton
            visible: preview.showsEdit
            anchors.right: closeButton.left
            anchors.rightMargin: 8
            y: 14 + (28 - height) / 2
            width: editRow.implicitWidth + 28
            height: editRow.implicitHeight + 14
            radius: height / 2
            color: AppPalette.editorOrange
            opacity: editArea.pressed ? 0.75 : 1
            Row {
                id: editRow
                anchors.centerIn: parent
                spacing: 5
                TemplateIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    source: "pencil.svg"
                    size: 13
                    color: AppPalette.textPrimary
                }
                Text {
                    text: qsTr("Edit")
                    color: AppPalette.textPrimary
                    font.pixelSize: 13
                    font.weight: Font.DemiBold
                }
            }
            MouseArea {
                id: editArea
                anchors.fill: parent
                onClicked: preview.edit()
            }
            FocusArea {
                objectName: "previewEditKeyArea"
                z: -1
                ringRadius: parent.radius
                onClicked: preview.edit()
            }
        }
        Rectangle {
            id: closeButton
            anchors.right: parent.right
            anchors.rightMargin: 20
            y: 14
            width: 28
            height: 28
            radius: 14
            color: AppPalette.dialogSecondaryButtonGrey
            TemplateIcon {
                anchors.centerIn: parent
                source: "xmark.svg"
                size: 12
                color: AppPalette.textPrimary
            }
            MouseArea {
                anchors.fill: parent
                onClicked: view.closed()
            }
            FocusArea {
                objectName: "previewCloseKeyArea"
                z: -1
                ringRadius: parent.radius
                onClicked: view.closed()
            }
        }
    }

    Rectangle {
        id: bottomPanel
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: panel.implicitHeight + 32
        gradient: Gradient {
            GradientStop { position: 0; color: AppPalette.clear }
            GradientStop { position: 1; color: AppPalette.videoBottomShade }
        }
        Column {
            id: panel
            x: 24
            y: 16
            width: parent.width - 48
            spacing: 10

            Row {
                id: scrubRow
                width: parent.width
                spacing: 10
                Text {
                    width: 46
                    anchors.verticalCenter: parent.verticalCenter
                    horizontalAlignment: Text.AlignRight
                    text: preview.elapsedText
                    color: AppPalette.grey75
                    font.pixelSize: 11
                    font.family: "monospace"
                }
                Slider {
                    id: scrubber
                    width: scrubRow.width - 2 * 46 - 2 * scrubRow.spacing
                    focusPolicy: Qt.NoFocus
                    from: 0
                    to: preview.sliderMaximum
                    value: preview.sliderValue
                    onMoved: preview.scrubMoved(value)
                    onPressedChanged: if (!pressed) preview.scrubEnded()
                    background: Rectangle {
                        x: scrubber.leftPadding
                        y: scrubber.topPadding + scrubber.availableHeight / 2 - height / 2
                        width: scrubber.availableWidth
                        height: 4
                        radius: 2
                        color: AppPalette.sliderTrack
                        Rectangle {
                            width: scrubber.visualPosition * parent.width
                            height: parent.height
                            radius: 2
                            color: AppPalette.textPrimary
                        }
                    }
                    handle: Rectangle {
                        x: scrubber.leftPadding + scrubber.visualPosition * (scrubber.availableWidth - width)
                        y: scrubber.topPadding + scrubber.availableHeight / 2 - height / 2
                        width: 14
                        height: 14
                        radius: 7
                        color: AppPalette.textPrimary
                    }
                }
                Text {
                    width: 46
                    anchors.verticalCenter: parent.verticalCenter
                    horizontalAlignment: Text.AlignLeft
                    text: preview.durationText
                    color: AppPalette.grey75
                    font.pixelSize: 11
                    font.family: "monospace"
                }
            }

            Row {
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: 36
                IconButton {
                    objectName: "videoPreviewPreviousButton"
                    anchors.verticalCenter: parent.verticalCenter
                    iconSize: 20
                    icon: "backward-end.svg"
                    enabled: preview.canGoPrevious
                    onClicked: preview.previous()
                    // Pressed to the first video, it goes dim: play takes the keys.
                    onKeyFocusLost: playButton.takeKeyFocus()
                }
                IconButton {
                    anchors.verticalCenter: parent.verticalCenter
                    iconSize: 20
                    icon: "gobackward-10.svg"
                    onClicked: view.ctrl.skipBackward()
                }
                IconButton {
                    id: playButton
                    objectName: "videoPreviewPlayButton"
                    anchors.verticalCenter: parent.verticalCenter
                    width: 40
                    height: 40
                    iconSize: 30
                    icon: view.ctrl.isPlaying ? "pause.svg" : "play.svg"
                    onClicked: view.ctrl.togglePlayback()
                }
                IconButton {
                    anchors.verticalCenter: parent.verticalCenter
                    iconSize: 20
                    icon: "goforward-10.svg"
                    onClicked: view.ctrl.skipForward()
                }
                IconButton {
                    objectName: "videoPreviewNextButton"
                    anchors.verticalCenter: parent.verticalCenter
                    iconSize: 20
                    icon: "forward-end.svg"
                    enabled: preview.canGoNext
                    onClicked: preview.next()
                    onKeyFocusLost: playButton.takeKeyFocus()
                }
            }
        }
    }
}
