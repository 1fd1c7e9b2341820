import QtQuick
import QtQuick.Layouts
import Korvel.Ui

// The modal card shown when pairing with the device failed, with "Close" and "Retry". A click on
// the dimmed area does nothing. Return retries; Escape closes.
DialogFrame {
    id: dialog

    required property GradientFill warningGradient

    signal close()
    signal retry()

    defaultButton: retryButton
    cancelButton: closeButton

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
                text: qsTr("Unable to pair with the device.")
                color: AppPalette.textPrimary
                font.pixelSize: 16
                font.weight: Font.Medium
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
            }

            Text {
                Layout.fillWidth: true
                Layout.topMargin: 8
                Layout.leftMargin: 32
                Layout.rightMargin: 32
                text: qsTr("Please unplug and reconnect the device, or try again.")
                color: AppPalette.dialogSecondaryTextGrey
                font.pixelSize: 13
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
                    id: closeButton
                    objectName: "closeButton"
                    minimumWidth: 148
                    Layout.preferredHeight: 44
                    text: qsTr("Close")
                    fillColor: AppPalette.dialogSecondaryButtonGrey
                    onClicked: dialog.close()
                }

                CapsuleButton {
                    id: retryButton
                    objectName: "retryButton"
                    minimumWidth: 148
                    Layout.preferredHeight: 44
                    text: qsTr("Retry")
                    fill: dialog.warningGradient
                    onClicked: dialog.retry()
                }
            }
        }
    }
}
