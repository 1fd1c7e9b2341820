import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Korvel.Media
import Korvel.Ui

// The full-size picture viewer over the page: the picture on a dark backdrop, a top bar with the
// file name, Edit and Close, and a bottom bar with previous, the counter and next. A click on the
// backdrop closes; Escape closes and the arrow keys step, wherever the focus is in the viewer, and
// Tab goes round Edit, Close and the two step buttons. What it shows is MediaPreviewModel's.
Item {
    id: view

    required property url initialURL
    required property list<url> allFiles
    property list<string> editableNames: []
    readonly property alias model: preview

    signal closed()
    signal editRequested(url url)

    focus: true

    MediaPreviewModel {
        id: preview
        initialURL: view.initialURL
        allFiles: view.allFiles
        editableNames: view.editableNames
        onCloseRequested: view.closed()
        onEditRequested: (url) => view.editRequested(url)
    }

    Component.onCompleted: {
        preview.appear()
        view.forceActiveFocus()
    }
    Keys.onPressed: (event) => { event.accepted = preview.handleKey(event.key) }

    // A step button pressed to the end of the pictures goes dim and loses the focus; the other one
    // takes it, with its ring, or the viewer where neither can step, so the keys stay here.
    function keepKeysAfterStepping(other) {
        if (other.enabled)
            other.takeKeyFocus()
        else
            view.forceActiveFocus()
    }

    Rectangle {
        objectName: "previewBackdrop"
        anchors.fill: parent
        color: AppPalette.previewBackdrop

        MouseArea {
            anchors.fill: parent
            onClicked: preview.backdropClicked()
        }
    }

    PreviewPicture {
        objectName: "previewPicture"
        anchors.fill: parent
        anchors.leftMargin: 60
        anchors.rightMargin: 60
        anchors.topMargin: 80
        anchors.bottomMargin: 80
        visible: preview.hasImage
        source: preview.imageSource

        // A click on the picture itself does nothing.
        MouseArea {
            x: (parent.width - parent.paintedWidth) / 2
            y: (parent.height - parent.paintedHeight) / 2
            width: parent.paintedWidth
            height: parent.paintedHeight
        }
    }

    BusyIndicator {
        objectName: "previewSpinner"
        anchors.centerIn: parent
        visible: !preview.hasImage
        running: visible
        scale: 1.4
        palette.dark: AppPalette.previewSpinner
    }

    Rectangle {
        id: topBar
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        height: 14 + 28 + 32
        gradient: Gradient {
            GradientStop { position: 0; color: AppPalette.videoTopShade }
            GradientStop { position: 1; color: AppPalette.clear }
        }

        RowLayout {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.leftMargin: 20
            anchors.rightMargin: 20
            anchors.topMargin: 14
            spacing: 0

            Text {
                objectName: "previewFileName"
                Layout.fillWidth: true
                text: preview.fileName
                textFormat: Text.PlainText
                elide: Text.ElideMiddle
                maximumLineCount: 1
                color: AppPalette.textPrimary
                font.pixelSize: 13
                font.weight: Font.Medium
            }

            Rectangle {
                objectName: "previewEditButton"
                visible: preview.showsEdit
                Layout.rightMargin: 8
                implicitWidth: editRow.implicitWidth + 28
                implicitHeight: editRow.implicitHeight + 14
                radius: height / 2
                color: AppPalette.editorOrange

                Row {
                    id: editRow
                    anchors.centerIn: parent
                    spacing: 5
                    TemplateIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        source: Qt.resolvedUrl("pencil.svg")
                        size: 13
                    }
                    Text {
                        text: qsTr("Edit")
                        color: AppPalette.textPrimary
                        font.pixelSize: 13
                        font.weight: Font.DemiBold
                    }
                }
                MouseArea {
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
                objectName: "previewCloseButton"
                implicitWidth: 28
                implicitHeight: 28
                radius: 14
                color: AppPalette.previewCloseCircle
                TemplateIcon {
                    anchors.centerIn: parent
                    source: Qt.resolvedUrl("xmark.svg")
                    size: 12
                }
                MouseArea {
                    anchors.fill: parent
                    onClicked: preview.close()
                }
                FocusArea {
                    objectName: "previewCloseKeyArea"
                    z: -1
                    ringRadius: parent.radius
                    onClicked: preview.close()
                }
            }
        }
    }

    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 44 + 28 + 24
        gradient: Gradient {
            GradientStop { position: 0; color: AppPalette.clear }
            GradientStop { position: 1; color: AppPalette.previewBottomShade }
        }

        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 28
            spacing: 24

            PreviewArrowButton {
                id: previousButton
                objectName: "previewPreviousButton"
                symbol: Qt.resolvedUrl("chevron.left.svg")
                enabled: preview.canGoPrevious
                onClicked: preview.previous()
                onKeyFocusLost: view.keepKeysAfterStepping(nextButton)
            }

            Text {
                objectName: "previewCounter"
                anchors.verticalCenter: parent.verticalCenter
                width: Math.max(60, implicitWidth)
                horizontalAlignment: Text.AlignHCenter
                text: preview.counterText
                color: AppPalette.previewCounter
                font.pixelSize: 13
                font.weight: Font.Medium
            }

            PreviewArrowButton {
                id: nextButton
                objectName: "previewNextButton"
                symbol: Qt.resolvedUrl("chevron.right.svg")
                enabled: preview.canGoNext
                onClicked: preview.next()
                onKeyFocusLost: view.keepKeysAfterStepping(previousButton)
            }
        }
    }
}
