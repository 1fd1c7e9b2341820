import QtQuick
import QtQuick.Layouts
import Korvel.Ui

// Stands in for the recovery's own result and prompt dialogs until the recovery is built: it shows
// the text it is given and offers the buttons the page wires.
FirmwareDialogFrame {
    id: dialog
    required property string message
    property string acceptText: ""
    property string dismissText: ""
    signal accept()
    signal dismiss()

    Text {
        Layout.fillWidth: true
        text: dialog.message
        textFormat: Text.PlainText
        color: AppPalette.white
        font.pixelSize: 14
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
    }
    RowLayout {
        Layout.fillWidth: true
        spacing: 12
        visible: dialog.acceptText !== "" || dialog.dismissText !== ""
        FirmwareButtonLabel {
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            visible: dialog.dismissText !== ""
            kind: "secondary"
            text: dialog.dismissText
            onClicked: dialog.dismiss()
        }
        FirmwareButtonLabel {
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            visible: dialog.acceptText !== ""
            text: dialog.acceptText
            onClicked: dialog.accept()
        }
    }
}
