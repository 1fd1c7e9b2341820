import QtQuick

// The dimmed full-window layer behind a dialog card. It takes every click, so nothing under a
// dialog can be used while it shows; clicked tells the dialog about the click.
Rectangle {
    id: backdrop

    signal clicked()

    color: AppPalette.dialogBackdrop

    MouseArea {
        objectName: "dialogBackdropArea"
        anchors.fill: parent
        hoverEnabled: true
        acceptedButtons: Qt.AllButtons
        onClicked: backdrop.clicked()
        onWheel: (wheel) => wheel.accepted = true
    }
}
