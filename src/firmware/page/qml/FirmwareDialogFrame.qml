import QtQuick
import QtQuick.Layouts
import Korvel.Ui

// The frame of every Device page dialog: a dimming layer that takes every click and every key, so
// nothing beneath can be used while it shows, and the centred card that holds the items. Each
// dialog names the buttons that Return and Escape press.
DialogFrame {
    id: frame

    property real cardWidth: 380
    property color cardColor: AppPalette.firmwareDialogCard
    default property alias items: content.data

    Rectangle {
        anchors.fill: parent
        color: AppPalette.firmwareDialogDimming
        MouseArea {
            objectName: "dimmingArea"
            anchors.fill: parent
            hoverEnabled: true
            acceptedButtons: Qt.AllButtons
            onWheel: (wheel) => wheel.accepted = true
        }
    }

    Rectangle {
        objectName: "card"
        anchors.centerIn: parent
        width: frame.cardWidth
        height: content.implicitHeight + 64
        radius: 20
        color: frame.cardColor

        ColumnLayout {
            id: content
            x: 32
            y: 32
            width: parent.width - 64
            spacing: 24
        }
    }
}
