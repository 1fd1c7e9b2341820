import QtQuick
import QtQuick.Controls
import Korvel.Ui

// The firmware card's capsule buttons: Update Now filled near-white, Check for Update outlined,
// with a small spinner instead of its label while busy.
CapsuleButton {
    id: button

    property bool filled: false
    property bool busy: false

    horizontalPadding: 18
    implicitHeight: 38
    minimumWidth: 60
    fontPixelSize: 14
    fillColor: filled ? AppPalette.firmwareUpdateNowFill : AppPalette.clear

    contentItem: Item {
        implicitWidth: busy ? 20 : label.implicitWidth
        implicitHeight: label.implicitHeight
        Text {
            id: label
            anchors.centerIn: parent
            visible: !button.busy
            text: button.text
            color: button.filled ? AppPalette.firmwareUpdateNowText : AppPalette.white
            font.pixelSize: 14
            font.weight: Font.DemiBold
        }
        BusyIndicator {
            anchors.centerIn: parent
            visible: button.busy
            running: button.busy
            scale: 0.75
        }
    }

    Rectangle {
        anchors.fill: parent
        visible: !button.filled
        radius: height / 2
        color: AppPalette.clear
        border.color: AppPalette.white
        border.width: 1.5
    }
}
