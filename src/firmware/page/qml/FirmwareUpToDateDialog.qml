import QtQuick
import QtQuick.Layouts
import Korvel.Ui

FirmwareDialogFrame {
    id: dialog
    signal dismiss()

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
        objectName: "confirmButton"
        Layout.fillWidth: true
        kind: "gradient"
        text: qsTr("Confirm")
        onClicked: dialog.dismiss()
    }
}
