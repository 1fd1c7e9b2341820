import QtQuick
import QtQuick.Layouts
import Korvel.Ui

FirmwareDialogFrame {
    id: dialog
    signal dismiss()

    defaultButton: confirmButton
    cancelButton: confirmButton

    cardColor: AppPalette.functionalInputBgDefaultLight

    FirmwareDialogIcon {
        Layout.alignment: Qt.AlignHCenter
    }
    Text {
        Layout.fillWidth: true
        text: qsTr("Already the latest firmware.")
        color: AppPalette.white
        font.pixelSize: 16
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
    }
    FirmwareButtonLabel {
        id: confirmButton
        objectName: "confirmButton"
        Layout.fillWidth: true
        kind: "gradient"
        text: qsTr("Confirm")
        onClicked: dialog.dismiss()
    }
}
