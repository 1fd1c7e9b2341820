import QtQuick
import QtQuick.Layouts
import Korvel.Ui
import Korvel.Update

// The dialogs of a manual update check: up to date, check failed (with the failure's text,
// shown as it came) and update available (Cancel and Update). A click beside the card does
// nothing; only the buttons close it. Return presses "Confirm" or "Update", Escape "Confirm" or
// "Cancel".
DialogFrame {
    id: dialog

    // An AboutModel.CheckResult other than None.
    required property int result
    property string message

    signal dismiss()
    signal update()

    defaultButton: offersUpdate ? updateButton : confirmButton
    cancelButton: offersUpdate ? cancelChoice : confirmButton

    readonly property bool offersUpdate: result === AboutModel.CheckResult.Available

    GradientFill {
        id: iconGradient
        startColor: AppPalette.functionalBtnPrimaryBgDefaultOrange400
        endColor: AppPalette.functionalColorTextPinkPrimary
        start: Qt.point(0, 0)
        end: Qt.point(1, 1)
    }
    GradientFill {
        id: confirmGradient
        startColor: AppPalette.functionalBtnPrimaryBgDefaultOrange400
        endColor: AppPalette.functionalBtnPrimaryBgDefaultOrange600
        start: Qt.point(0.5, 0)
        end: Qt.point(0.5, 1)
    }

    DialogBackdrop {
        objectName: "backdrop"
        anchors.fill: parent
    }

    Rectangle {
        objectName: "card"
        anchors.centerIn: parent
        width: 380
        height: content.implicitHeight + 64
        radius: 20
        color: dialog.offersUpdate ? AppPalette.dialogCardGrey : AppPalette.functionalInputBgDefaultLight

        ColumnLayout {
            id: content
            x: 32
            y: 32
            width: parent.width - 64
            spacing: 24

            GradientShape {
                Layout.alignment: Qt.AlignHCenter
                Layout.preferredWidth: 80
                Layout.preferredHeight: 80
                fill: iconGradient

                Text {
                    anchors.centerIn: parent
                    text: "!"
                    color: AppPalette.white
                    font.pixelSize: 36
                    font.bold: true
                }
            }

            Text {
                objectName: "message"
                Layout.fillWidth: true
                text: {
                    switch (dialog.result) {
                    case AboutModel.CheckResult.UpToDate: return qsTr("Already the latest software.")
                    case AboutModel.CheckResult.Available: return qsTr("Ready to update to the latest version.")
                    default: return dialog.message
                    }
                }
                textFormat: Text.PlainText
                color: AppPalette.white
                font.pixelSize: dialog.offersUpdate ? 15 : 16
                font.weight: dialog.offersUpdate ? Font.DemiBold : Font.Normal
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
            }

            CapsuleButton {
                id: confirmButton
                objectName: "confirmButton"
                visible: !dialog.offersUpdate
                Layout.fillWidth: true
                topPadding: 12
                bottomPadding: 12
                text: qsTr("Confirm")
                fontPixelSize: 18
                fill: confirmGradient
                onClicked: dialog.dismiss()
            }

            RowLayout {
                visible: dialog.offersUpdate
                Layout.fillWidth: true
                spacing: 12
                CapsuleButton {
                    id: cancelChoice
                    objectName: "cancelButton"
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    topPadding: 12
                    bottomPadding: 12
                    text: qsTr("Cancel")
                    fontPixelSize: 14
                    fontWeight: Font.Medium
                    fillColor: AppPalette.dialogSecondaryButtonGrey
                    onClicked: dialog.dismiss()
                }
                CapsuleButton {
                    id: updateButton
                    objectName: "updateButton"
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    topPadding: 12
                    bottomPadding: 12
                    text: qsTr("Update")
                    fontPixelSize: 14
                    fillColor: AppPalette.orange
                    onClicked: dialog.update()
                }
            }
        }
    }
}
