import QtQuick
import QtQuick.Layouts
import Korvel.Ui

FirmwareDialogFrame {
    id: dialog
    required property string message
    // The hint line the page chose (reconnect, or press the screen); empty: none.
    required property string hint
    signal close()

    defaultButton: closeButton
    cancelButton: closeButton

    ErrorCircleIcon {
        Layout.alignment: Qt.AlignHCenter
    }
    Text {
        objectName: "message"
        Layout.fillWidth: true
        text: dialog.message
        textFormat: Text.PlainText
        color: AppPalette.firmwareDialogMessage
        font.pixelSize: 14
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
    }
    Text {
        objectName: "hint"
        Layout.fillWidth: true
        visible: dialog.hint !== ""
        text: dialog.hint
        color: AppPalette.firmwareDialogHint
        font.pixelSize: 13
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
    }
    FirmwareButtonLabel {
        id: closeButton
        objectName: "closeButton"
        Layout.fillWidth: true
        kind: "secondary"
        secondaryColor: AppPalette.firmwareCloseButton
        text: qsTr("Close")
        onClicked: dialog.close()
    }
}
