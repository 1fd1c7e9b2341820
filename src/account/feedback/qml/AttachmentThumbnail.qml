import QtQuick
import Korvel.Ui

// One attached image, 96 × 72, cut to a rounded rectangle; under the pointer a dark cover with
// "Delete" lies over it.
Item {
    id: thumbnail

    required property string attachmentId
    required property url source
    required property bool hovered

    signal entered()
    signal exited()
    signal remove()

    width: 96
    height: 72

    RoundedImage {
        anchors.fill: parent
        source: thumbnail.source
        radius: 8
    }

    Rectangle {
        objectName: "hoverOverlay"
        anchors.fill: parent
        radius: 8
        color: AppPalette.feedbackThumbnailCover
        visible: thumbnail.hovered || removeArea.visualFocus

        Column {
            anchors.centerIn: parent
            spacing: 4

            TemplateIcon {
                anchors.horizontalCenter: parent.horizontalCenter
                source: "icon_close-circle-full.svg"
                size: 18
                color: AppPalette.textPrimary
            }
            Text {
                text: qsTr("Delete")
                color: AppPalette.textPrimary
                font.pixelSize: 10
                font.weight: Font.Medium
            }
        }
    }

    // The keyboard's way to the same removal: Tab brings the focus here and Space removes.
    FocusArea {
        id: removeArea
        objectName: "removeArea"
        hoverEnabled: false
        onClicked: thumbnail.remove()
    }

    MouseArea {
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: thumbnail.hovered ? Qt.PointingHandCursor : Qt.ArrowCursor
        onEntered: thumbnail.entered()
        onExited: thumbnail.exited()
        onClicked: if (thumbnail.hovered) thumbnail.remove()
    }
}
