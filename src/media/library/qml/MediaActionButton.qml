import QtQuick
import Korvel.Ui

// A round icon button on a hovered grid cell: the icon turns orange under the pointer; only the
// inscribed circle takes clicks.
Item {
    id: button

    required property string imageName
    required property string label

    signal clicked()

    width: 36
    height: 36
    Accessible.role: Accessible.Button
    Accessible.name: label

    TemplateIcon {
        anchors.fill: parent
        size: 36
        source: Qt.resolvedUrl(button.imageName + ".svg")
        color: area.containsMouse ? AppPalette.functionalBtnPrimaryBgDefaultOrange600
                                  : AppPalette.functionalColorTextBodyPrimary
    }

    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: (mouse) => {
            const dx = mouse.x - width / 2
            const dy = mouse.y - height / 2
            if (dx * dx + dy * dy <= width * width / 4)
                button.clicked()
        }
    }
}
