import QtQuick
import Korvel.Ui

// A plain button showing one white icon.
Item {
    id: button
    property url icon
    property real iconSize: 22
    signal clicked()

    implicitWidth: iconSize + 8
    implicitHeight: iconSize + 8
    opacity: enabled ? (area.pressed ? 0.6 : 1) : 0.3

    TemplateIcon {
        anchors.centerIn: parent
        source: button.icon
        size: button.iconSize
        width: button.iconSize
        height: button.iconSize
        color: AppPalette.textPrimary
    }
    MouseArea {
        id: area
        anchors.fill: parent
        onClicked: button.clicked()
    }
}
