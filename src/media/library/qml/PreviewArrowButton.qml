import QtQuick
import Korvel.Ui

// A round 44-point step button of the picture viewer; dimmed while it cannot step.
Rectangle {
    id: button

    property url symbol

    signal clicked()

    width: 44
    height: 44
    radius: 22
    color: enabled ? AppPalette.previewArrowCircle : AppPalette.previewArrowCircleDisabled

    Image {
        anchors.centerIn: parent
        source: button.symbol
        sourceSize: Qt.size(18, 18)
        opacity: button.enabled ? 1 : 0.35
    }

    MouseArea {
        anchors.fill: parent
        onClicked: button.clicked()
    }
}
