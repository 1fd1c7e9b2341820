import QtQuick
import QtQuick.Layouts
import Korvel.Ui

FirmwareDialogFrame {
    id: dialog
    // The version on offer; the card does not show it.
    required property string latestVersion
    signal cancel()
    signal update()

    defaultButton: updateButton
    cancelButton: cancelChoice

    FirmwareDialogIcon {
        Layout.alignment: Qt.AlignHCenter
    }
    Text {
        Layout.fillWidth: true
        text: qsTr("Ready to update to the latest version.")
        color: AppPalette.white
        font.pixelSize: 15
        font.weight: Font.DemiBold
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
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
            secondaryColor: AppPalette.firmwareCancelButton
            text: qsTr("Cancel")
            onClicked: dialog.cancel()
        }
        FirmwareButtonLabel {
            id: updateButton
            objectName: "updateButton"
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            text: qsTr("Update")
            onClicked: dialog.update()
        }
    }
}
