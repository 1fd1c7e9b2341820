import QtQuick
import QtQuick.Controls.Basic
import Korvel.Media
import Korvel.Ui

// Covers the page while a background or a video is made: a dimmed layer with a spinner and what
// is being done. It takes every click, so nothing under it starts meanwhile.
Item {
    id: overlay

    property string message
    // The page's model: while a batch import runs, its card replaces the message.
    property MediaBrowserModel browser: null
    readonly property bool showsBatch: browser !== null && browser.hasBatchProgress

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

        BatchProgressCard {
            objectName: "batchProgressCard"
            anchors.horizontalCenter: parent.horizontalCenter
            visible: overlay.showsBatch
            text: overlay.browser ? overlay.browser.batchProgressText : ""
            done: overlay.browser ? overlay.browser.batchDone : 0
            total: overlay.browser ? overlay.browser.batchTotal : 0
            cancelling: overlay.browser ? overlay.browser.batchCancelling : false
            onCancelClicked: overlay.browser.cancelBatchImport()
        }

        Text {
            objectName: "busyMessage"
            visible: !overlay.showsBatch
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
