import QtQuick
import QtQuick.Controls.Basic
import Korvel.Ui

// Covers the page while a background or a video is made: a dimmed layer with a spinner and what
// is being done. It takes every click, so nothing under it starts meanwhile.
Item {
    id: overlay

    property string message

    Rectangle {
        anchors.fill: parent
        color: AppPalette.black
        opacity: 0.75
    }

    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.AllButtons
        hoverEnabled: true
        onWheel: (wheel) => wheel.accepted = true
    }

    Column {
        anchors.centerIn: parent
        spacing: 16

        BusyIndicator {
            objectName: "busySpinner"
            anchors.horizontalCenter: parent.horizontalCenter
            running: overlay.visible
            scale: 1.4
            palette.dark: AppPalette.white
        }

        Text {
            objectName: "busyMessage"
            anchors.horizontalCenter: parent.horizontalCenter
            text: overlay.message
            textFormat: Text.PlainText
            color: AppPalette.white
            opacity: 0.8
            font.pixelSize: 13
            font.weight: Font.Medium
        }
    }
}
