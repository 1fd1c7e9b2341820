import QtQuick
import Korvel.Ui

// A round 44-point step button of the picture viewer; dimmed while it cannot step. Tab reaches it
// while it can.
Rectangle {
    id: button

    property url symbol

    signal clicked()

    width: 44
    height: 44
    radius: 22
    color: enabled ? AppPalette.previewArrowCircle : AppPalette.previewArrowCircleDisabled

    TemplateIcon {
        anchors.centerIn: parent
        source: button.symbol
        size: 18
        color: button.enabled ? AppPalette.white : AppPalette.previewArrowDisabled
    }

    MouseArea {
        anchors.fill: parent
        onClicked: button.clicked()
    }
    FocusArea {
        objectName: button.objectName + "KeyArea"
        z: -1
        ringRadius: button.radius
        onClicked: button.clicked()
    }
}
