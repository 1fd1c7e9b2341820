import QtQuick
import Korvel.Ui

// The radio mark of a theme row.
Item {
    id: radio

    required property bool isOn

    implicitWidth: 16
    implicitHeight: 16

    Rectangle {
        anchors.centerIn: parent
        width: 17.6
        height: 17.6
        radius: width / 2
        color: AppPalette.clear
        border.width: 1.6
        border.color: radio.isOn ? AppPalette.functionalBtnPrimaryBgDefaultOrange600 : AppPalette.radioOffGrey
    }
    Rectangle {
        anchors.centerIn: parent
        visible: radio.isOn
        width: 7.3
        height: 7.3
        radius: width / 2
        gradient: Gradient {
            GradientStop { position: 0; color: AppPalette.functionalBtnPrimaryBgDefaultOrange400 }
            GradientStop { position: 1; color: AppPalette.functionalBtnPrimaryBgDefaultOrange600 }
        }
    }
}
