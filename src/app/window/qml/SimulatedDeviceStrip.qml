import QtQuick
import QtQuick.Layouts
import Korvel.Window
import Korvel.Ui

// A thin strip below the window's content, only with the simulated device: what a person would do
// with the device itself, for a desktop whose tray is missing. Tab reaches its buttons; Space
// presses them.
Rectangle {
    id: strip

    required property SimulatedDeviceActions actions

    implicitHeight: row.implicitHeight + 12
    implicitWidth: row.implicitWidth + 24
    color: AppPalette.grey16

    Rectangle {
        anchors.top: parent.top
        width: parent.width
        height: 1
        color: AppPalette.functionalInputBorderDefault
    }

    RowLayout {
        id: row
        anchors.verticalCenter: parent.verticalCenter
        anchors.right: parent.right
        anchors.rightMargin: 12
        spacing: 8

        Text {
            text: strip.actions.title
            color: AppPalette.textSecondary
            font.pixelSize: 12
            Layout.rightMargin: 4
        }
        CapsuleButton {
            objectName: "simulatedPlugButton"
            text: strip.actions.plugText
            fontPixelSize: 12
            fontWeight: Font.Medium
            verticalPadding: 4
            horizontalPadding: 12
            fillColor: AppPalette.grey26
            onClicked: strip.actions.togglePlug()
        }
        CapsuleButton {
            objectName: "simulatedEndStorageModeButton"
            text: strip.actions.endStorageModeText
            enabled: strip.actions.canEndStorageMode
            opacity: enabled ? 1 : 0.4
            fontPixelSize: 12
            fontWeight: Font.Medium
            verticalPadding: 4
            horizontalPadding: 12
            fillColor: AppPalette.grey26
            onClicked: strip.actions.endStorageMode()
        }
        CapsuleButton {
            objectName: "simulatedTapButton"
            text: strip.actions.tapText
            enabled: strip.actions.canTap
            opacity: enabled ? 1 : 0.4
            fontPixelSize: 12
            fontWeight: Font.Medium
            verticalPadding: 4
            horizontalPadding: 12
            fillColor: AppPalette.grey26
            onClicked: strip.actions.tap()
        }
    }
}
