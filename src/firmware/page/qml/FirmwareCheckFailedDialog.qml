import QtQuick
import QtQuick.Layouts
import Korvel.Ui

FirmwareDialogFrame {
    id: dialog
    required property string message
    signal dismiss()

    defaultButton: confirmButton
    cancelButton: confirmButton

    cardColor: AppPalette.functionalInputBgDefaultLight

    FirmwareDialogIcon {
        Layout.alignment: Qt.AlignHCenter
    }
    Text {
        objectName: "message"
        Layout.fillWidth: true
        text: dialog.message
        textFormat: Text.PlainText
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
