import QtQuick
import QtQuick.Layouts
import Korvel.Ui

FirmwareDialogFrame {
    id: dialog
    signal close()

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
        objectName: "closeButton"
        Layout.fillWidth: true
        kind: "gradient"
        text: qsTr("Close")
        onClicked: dialog.close()
    }
}
