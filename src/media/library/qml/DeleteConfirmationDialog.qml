import QtQuick
import QtQuick.Layouts
import Korvel.Ui

// "Delete N items?": Delete (or Return) removes the files, Cancel (or Escape, or a click beside
// the card) leaves them.
DialogFrame {
    id: dialog

    required property string title
    required property string message

    signal confirmed()
    signal cancelled()

    defaultButton: deleteButton
    cancelButton: cancelChoice

    DialogBackdrop {
        anchors.fill: parent
        onClicked: dialog.cancelled()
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

            Text {
                objectName: "title"
                Layout.fillWidth: true
                Layout.topMargin: 28
                Layout.leftMargin: 32
                Layout.rightMargin: 32
                Layout.bottomMargin: 10
                text: dialog.title
                textFormat: Text.PlainText
                color: AppPalette.textPrimary
                font.pixelSize: 18
                font.weight: Font.DemiBold
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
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

            RowLayout {
                Layout.alignment: Qt.AlignHCenter
                Layout.topMargin: 24
                Layout.bottomMargin: 28
                spacing: 12

                CapsuleButton {
                    id: deleteButton
                    objectName: "deleteButton"
                    minimumWidth: 148
                    Layout.preferredHeight: 44
                    text: qsTr("Delete")
                    fillColor: AppPalette.destructiveRed
                    onClicked: dialog.confirmed()
                }

                CapsuleButton {
                    id: cancelChoice
                    objectName: "cancelButton"
                    minimumWidth: 148
                    Layout.preferredHeight: 44
                    text: qsTr("Cancel")
                    fillColor: AppPalette.dialogSecondaryButtonGrey
                    onClicked: dialog.cancelled()
                }
            }
        }
    }
}
