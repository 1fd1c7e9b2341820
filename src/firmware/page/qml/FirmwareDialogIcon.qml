import QtQuick
import Korvel.Ui

// The round orange-to-pink badge with an exclamation mark.
GradientShape {
    implicitWidth: 80
    implicitHeight: 80
    fill: GradientFill {
        startColor: AppPalette.functionalBtnPrimaryBgDefaultOrange400
        endColor: AppPalette.functionalColorTextPinkPrimary
        start: Qt.point(0, 0)
        end: Qt.point(1, 1)
    }

    Text {
        anchors.centerIn: parent
        text: "!"
        color: AppPalette.white
        font.pixelSize: 36
        font.bold: true
    }
}
