import QtQuick
import QtQuick.Layouts
import Korvel.Ui

// Asks before signing out: warning icon, the question, "Cancel" and "Confirm". A click on the
// dimmed area does nothing. Return confirms; Escape cancels.
DialogFrame {
    id: dialog

    required property GradientFill warningGradient

    signal cancel()
    signal confirm()

    defaultButton: logoutConfirmButton
    cancelButton: logoutCancelButton

    DialogBackdrop {
        anchors.fill: parent
    }

    Rectangle {
        objectName: "card"
        anchors.centerIn: parent
        // Wider only when the buttons' labels (a longer language) need it.
        width: Math.max(400, buttonRow.implicitWidth + 64)
        height: content.implicitHeight
        radius: 20
        color: AppPalette.dialogCardGrey

        ColumnLayout {
            id: content
            width: parent.width
            spacing: 0

            WarningTriangleIcon {
                Layout.alignment: Qt.AlignHCenter
                Layout.topMargin: 36
                Layout.bottomMargin: 20
                fill: dialog.warningGradient
            }

            Text {
                Layout.fillWidth: true
                Layout.leftMargin: 32
                Layout.rightMargin: 32
                text: qsTr("Are you sure you want to sign out?")
                color: AppPalette.textPrimary
                font.pixelSize: 16
                font.weight: Font.Medium
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
            }

            RowLayout {
                id: buttonRow
                Layout.alignment: Qt.AlignHCenter
                Layout.topMargin: 28
                Layout.bottomMargin: 32
                spacing: 16

                CapsuleButton {
                    id: logoutCancelButton
                    objectName: "logoutCancelButton"
                    minimumWidth: 148
                    Layout.preferredHeight: 44
                    text: qsTr("Cancel")
                    fillColor: AppPalette.dialogSecondaryButtonGrey
                    onClicked: dialog.cancel()
                }

                CapsuleButton {
                    id: logoutConfirmButton
                    objectName: "logoutConfirmButton"
                    minimumWidth: 148
                    Layout.preferredHeight: 44
                    text: qsTr("Confirm")
                    fill: dialog.warningGradient
                    onClicked: dialog.confirm()
                }
            }
        }
    }
}
