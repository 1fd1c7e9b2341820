import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Templates as T
import Korvel.Ui

// A capsule outlined in white with its label, or a small spinner in its place while busy.
T.AbstractButton {
    id: button

    property bool busy: false

    focusPolicy: Qt.TabFocus

    FocusRing {

        shown: button.visualFocus

        radius: height / 2

    }
    implicitHeight: 38
    implicitWidth: label.implicitWidth + 36

    background: Rectangle {
        radius: height / 2
        color: AppPalette.clear
        border.color: AppPalette.white
        border.width: 1.5
        opacity: button.pressed ? 0.7 : 1
    }

    contentItem: Item {
        Text {
            id: label
            anchors.centerIn: parent
            visible: !button.busy
            text: button.text
            color: AppPalette.white
            font.pixelSize: 14
            font.weight: Font.DemiBold
        }
        Basic.BusyIndicator {
            anchors.centerIn: parent
            visible: button.busy
            running: visible
            width: 28
            height: 28
            scale: 0.75
            palette.dark: AppPalette.white
        }
    }
}
