import QtQuick
import QtQuick.Layouts
import Korvel.Ui

// The recovery data did not reach the erased volume: copy again, or give up.
FirmwareDialogFrame {
    id: dialog
    required property string message
    signal retry()
    signal giveUp()

    defaultButton: retryButton
    cancelButton: giveUpButton

    cardWidth: 420

    FirmwareWarningSymbol {
        Layout.alignment: Qt.AlignHCenter
    }
    ColumnLayout {
        Layout.fillWidth: true
        spacing: 8
        Text {
            Layout.fillWidth: true
            text: qsTr("Recovery data transfer failed.")
            color: AppPalette.white
            font.pixelSize: 14
            font.weight: Font.DemiBold
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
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
        Text {
            objectName: "note"
            Layout.fillWidth: true
            text: qsTr("The device storage has already been formatted — retrying will not erase it again.")
            color: AppPalette.grey55
            font.pixelSize: 12
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }
    }
    RowLayout {
        Layout.fillWidth: true
        spacing: 12
        FirmwareButtonLabel {
            id: giveUpButton
            objectName: "giveUpButton"
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            kind: "secondary"
            text: qsTr("Give Up")
            onClicked: dialog.giveUp()
        }
        FirmwareButtonLabel {
            id: retryButton
            objectName: "retryButton"
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            text: qsTr("Retry")
            onClicked: dialog.retry()
        }
    }
}
