import QtQuick
import QtQuick.Layouts

// A modal notice with one "Confirm" button. message is a key of the string table: callers pass
// the English text marked with QT_TRANSLATE_NOOP("NoticeDialog", "..."), so that it is collected
// into this dialog's part of the table and shown translated. A click on the dimmed area does
// nothing; Return and Escape press "Confirm", its only button.
DialogFrame {
    id: dialog

    required property string message
    property GradientFill iconGradient: GradientFill {
        startColor: AppPalette.functionalBtnPrimaryBgDefaultOrange400
        endColor: AppPalette.functionalColorTextPinkPrimary
        start: Qt.point(0, 0)
        end: Qt.point(1, 1)
    }
    property GradientFill buttonGradient: GradientFill {
        startColor: AppPalette.functionalBtnPrimaryBgDefaultOrange400
        endColor: AppPalette.functionalBtnPrimaryBgDefaultOrange600
        start: Qt.point(0.5, 0)
        end: Qt.point(0.5, 1)
    }

    signal confirm()

    defaultButton: confirmButton
    cancelButton: confirmButton

    DialogBackdrop {
        anchors.fill: parent
    }

    Rectangle {
        objectName: "card"
        anchors.centerIn: parent
        width: 380
        height: content.implicitHeight + 64
        radius: 20
        color: AppPalette.functionalInputBgDefaultLight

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
                fill: dialog.iconGradient

                Text {
                    anchors.centerIn: parent
                    text: "!"
                    color: AppPalette.textPrimary
                    font.pixelSize: 36
                    font.bold: true
                }
            }

            Text {
                objectName: "message"
                Layout.fillWidth: true
                text: qsTranslate("NoticeDialog", dialog.message)
                textFormat: Text.PlainText
                color: AppPalette.textPrimary
                font.pixelSize: 16
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
            }

            CapsuleButton {
                id: confirmButton
        objectName: "confirmButton"
                Layout.fillWidth: true
                topPadding: 13
                bottomPadding: 13
                text: qsTr("Confirm")
                fontPixelSize: 18
                fill: dialog.buttonGradient
                onClicked: dialog.confirm()
            }
        }
    }
}
