import QtQuick
import QtQuick.Layouts
import Korvel.Ui

FirmwareDialogFrame {
    id: dialog
    signal close()

    defaultButton: closeButton
    cancelButton: closeButton

    FirmwareWarningSymbol {
        Layout.alignment: Qt.AlignHCenter
    }
    Text {
        Layout.fillWidth: true
        text: qsTr("Update failed.")
        color: AppPalette.white
        font.pixelSize: 15
        font.weight: Font.DemiBold
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
    }
    FirmwareButtonLabel {
        id: closeButton
        objectName: "closeButton"
        Layout.fillWidth: true
        kind: "gradient"
        text: qsTr("Close")
        onClicked: dialog.close()
    }
}
