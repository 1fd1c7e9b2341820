import QtQuick
import QtQuick.Layouts
import Korvel.Ui

// The alert of a failed send or an image that could not be made small enough: the title, the
// text as it came (a server's words or a file name, never markup) and "OK", which closes it.
DialogFrame {
    id: alert

    required property string message

    signal close()

    defaultButton: okButton
    cancelButton: okButton

    DialogBackdrop {
        anchors.fill: parent
    }

    Rectangle {
        objectName: "card"
        anchors.centerIn: parent
        width: 320
        height: content.implicitHeight + 48
        radius: 14
        color: AppPalette.dialogCardGrey

        ColumnLayout {
            id: content
            x: 24
            y: 24
            width: parent.width - 48
            spacing: 10

            Text {
                Layout.fillWidth: true
                text: qsTr("Submission Failed")
                textFormat: Text.PlainText
                color: AppPalette.textPrimary
                font.pixelSize: 15
                font.weight: Font.DemiBold
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
            }

            Text {
                objectName: "message"
                Layout.fillWidth: true
                text: alert.message
                textFormat: Text.PlainText
                color: AppPalette.textSecondary
                font.pixelSize: 13
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
            }

            CapsuleButton {
                id: okButton
                objectName: "okButton"
                Layout.fillWidth: true
                Layout.topMargin: 8
                text: qsTr("OK")
                fontPixelSize: 14
                fillColor: AppPalette.dialogSecondaryButtonGrey
                onClicked: alert.close()
            }
        }
    }
}
