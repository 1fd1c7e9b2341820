import QtQuick
import QtQuick.Layouts
import Korvel.Ui

FirmwareDialogFrame {
    id: dialog
    signal cancel()
    signal confirm()

    defaultButton: confirmButton
    cancelButton: cancelChoice

    cardWidth: 400

    FirmwareWarningSymbol {
        Layout.alignment: Qt.AlignHCenter
    }
    ColumnLayout {
        Layout.fillWidth: true
        spacing: 6
        Text {
            Layout.fillWidth: true
            text: qsTr("Entering Recovery Mode will format the device storage.")
            color: AppPalette.white
            font.pixelSize: 14
            font.weight: Font.DemiBold
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }
        Text {
            Layout.fillWidth: true
            text: qsTr("All media files will be permanently deleted.")
            color: AppPalette.firmwareDialogMessage
            font.pixelSize: 13
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }
        Text {
            Layout.fillWidth: true
            text: qsTr("This action cannot be undone.")
            color: AppPalette.firmwareDialogMessage
            font.pixelSize: 13
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }
    }
    RowLayout {
        Layout.fillWidth: true
        spacing: 12
        FirmwareButtonLabel {
            id: cancelChoice
            objectName: "cancelButton"
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            kind: "secondary"
            text: qsTr("Cancel")
            onClicked: dialog.cancel()
        }
        FirmwareButtonLabel {
            id: confirmButton
            objectName: "confirmButton"
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            text: qsTr("Confirm")
            onClicked: dialog.confirm()
        }
    }
}
