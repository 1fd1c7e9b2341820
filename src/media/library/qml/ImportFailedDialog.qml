import QtQuick
import QtQuick.Layouts
import Korvel.Ui

// "Import Failed": the import's error word for word and "OK". However it closes (the button,
// Return, a click beside the card) it reports close().
DialogFrame {
    id: dialog

    required property string message

    signal close()

    defaultButton: okButton
    cancelButton: okButton

    WarningGradient {
        id: warning
    }

    DialogBackdrop {
        anchors.fill: parent
        onClicked: dialog.close()
    }

    Rectangle {
        objectName: "card"
        anchors.centerIn: parent
        width: 400
        height: content.implicitHeight
        radius: 20
        color: AppPalette.dialogCardGrey

        ColumnLayout {
            id: content
            width: parent.width
            spacing: 0

            WarningTriangleIcon {
                Layout.alignment: Qt.AlignHCenter
                Layout.topMargin: 32
                Layout.bottomMargin: 16
                fill: warning
            }

            Text {
                objectName: "title"
                Layout.alignment: Qt.AlignHCenter
                Layout.bottomMargin: 10
                text: qsTr("Import Failed")
                color: AppPalette.textPrimary
                font.pixelSize: 18
                font.weight: Font.DemiBold
            }

            Text {
                objectName: "message"
                Layout.fillWidth: true
                Layout.leftMargin: 32
                Layout.rightMargin: 32
                text: dialog.message
                textFormat: Text.PlainText
                color: AppPalette.dialogSecondaryTextGrey
                font.pixelSize: 14
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
            }

            CapsuleButton {
                id: okButton
                objectName: "okButton"
                Layout.alignment: Qt.AlignHCenter
                Layout.topMargin: 24
                Layout.bottomMargin: 28
                minimumWidth: 148
                Layout.preferredHeight: 44
                text: qsTr("OK")
                fill: warning
                onClicked: dialog.close()
            }
        }
    }
}
