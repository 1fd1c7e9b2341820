import QtQuick
import QtQuick.Layouts
import Korvel.Ui

// Raised when a page needs the device's HID link while an older device shows only its volume: the
// user has to end media sync mode on the device first. A click on the dimmed area does nothing.
DialogFrame {
    id: dialog

    required property GradientFill confirmGradient

    signal dismiss()

    defaultButton: storageWarningConfirmButton
    cancelButton: storageWarningConfirmButton

    DialogBackdrop {
        anchors.fill: parent
    }

    Rectangle {
        objectName: "card"
        anchors.centerIn: parent
        width: 380
        height: content.implicitHeight + 64
        radius: 20
        color: AppPalette.storageModeWarningCard

        ColumnLayout {
            id: content
            x: 32
            y: 32
            width: parent.width - 64
            spacing: 24

            RoundedImage {
                Layout.alignment: Qt.AlignHCenter
                Layout.preferredWidth: 130
                Layout.preferredHeight: 88
                source: Qt.resolvedUrl("pushscreen.svg")
            }

            Text {
                Layout.fillWidth: true
                text: qsTr("Press the device button to exit media sync mode.")
                color: AppPalette.textPrimary
                font.pixelSize: 16
                font.weight: Font.Medium
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
            }

            CapsuleButton {
                id: storageWarningConfirmButton
                objectName: "storageWarningConfirmButton"
                Layout.fillWidth: true
                topPadding: 13
                bottomPadding: 13
                text: qsTr("Confirm")
                fontPixelSize: 16
                fill: dialog.confirmGradient
                onClicked: dialog.dismiss()
            }
        }
    }
}
