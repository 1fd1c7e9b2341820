import QtQuick
import QtQuick.Layouts
import Korvel.Ui

FirmwareDialogFrame {
    id: dialog
    required property string message
    signal dismiss()

    defaultButton: dismissButton
    cancelButton: dismissButton

    cardWidth: 420

    FirmwareWarningSymbol {
        Layout.alignment: Qt.AlignHCenter
    }
    ColumnLayout {
        Layout.fillWidth: true
        spacing: 8
        Text {
            Layout.fillWidth: true
            text: qsTr("Verification Failed")
            color: AppPalette.white
            font.pixelSize: 15
            font.weight: Font.DemiBold
            horizontalAlignment: Text.AlignHCenter
        }
        Text {
            objectName: "message"
            Layout.fillWidth: true
            text: dialog.message
            textFormat: Text.PlainText
            color: AppPalette.firmwareDialogMessage
            font.pixelSize: 13
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }
    }
    FirmwareButtonLabel {
        id: dismissButton
        objectName: "dismissButton"
        Layout.fillWidth: true
        text: qsTr("Dismiss")
        onClicked: dialog.dismiss()
    }
}
