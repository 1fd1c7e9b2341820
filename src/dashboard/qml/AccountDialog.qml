import QtQuick
import QtQuick.Layouts
import Korvel.Ui

// The account dialog. Stands in until the account screens are built: it shows the signed-in
// address and offers the two ways out the dashboard handles.
Item {
    id: dialog

    required property QtObject authManager

    signal dismiss()
    signal forgotPassword()

    DialogBackdrop {
        anchors.fill: parent
        onClicked: dialog.dismiss()
    }

    Rectangle {
        objectName: "card"
        anchors.centerIn: parent
        // Wider only when the buttons' labels (a longer language) need it.
        width: Math.max(400, buttonRow.implicitWidth + 64)
        height: content.implicitHeight + 64
        radius: 20
        color: AppPalette.dialogCardGrey

        ColumnLayout {
            id: content
            x: 32
            y: 32
            width: parent.width - 64
            spacing: 20

            Text {
                Layout.fillWidth: true
                text: dialog.authManager && dialog.authManager.currentUser ? dialog.authManager.currentUser.email : ""
                textFormat: Text.PlainText
                color: AppPalette.textPrimary
                font.pixelSize: 16
                font.weight: Font.Medium
                horizontalAlignment: Text.AlignHCenter
                elide: Text.ElideMiddle
            }

            RowLayout {
                id: buttonRow
                Layout.alignment: Qt.AlignHCenter
                spacing: 16

                CapsuleButton {
                    objectName: "forgotPasswordButton"
                    Layout.preferredHeight: 44
                    text: qsTr("Forgot password?")
                    fillColor: AppPalette.dialogSecondaryButtonGrey
                    onClicked: dialog.forgotPassword()
                }

                CapsuleButton {
                    objectName: "accountCloseButton"
                    minimumWidth: 148
                    Layout.preferredHeight: 44
                    text: qsTr("Close")
                    fillColor: AppPalette.dialogSecondaryButtonGrey
                    onClicked: dialog.dismiss()
                }
            }
        }
    }
}
