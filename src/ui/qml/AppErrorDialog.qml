import QtQuick
import QtQuick.Layouts

// The modal error card: warning icon, the message word for word and "OK". "OK", Return and a
// click on the dimmed area around the card all close it; so does Escape.
DialogFrame {
    id: dialog

    required property string message
    required property GradientFill warningGradient

    signal close()

    defaultButton: okButton
    cancelButton: okButton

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
                Layout.topMargin: 36
                Layout.bottomMargin: 20
                fill: dialog.warningGradient
            }

            Text {
                objectName: "message"
                Layout.fillWidth: true
                Layout.leftMargin: 32
                Layout.rightMargin: 32
                text: dialog.message
                textFormat: Text.PlainText
                color: AppPalette.textPrimary
                font.pixelSize: 16
                font.weight: Font.Medium
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
            }

            CapsuleButton {
                id: okButton
        objectName: "okButton"
                Layout.alignment: Qt.AlignHCenter
                Layout.topMargin: 28
                Layout.bottomMargin: 32
                minimumWidth: 148
                Layout.preferredHeight: 44
                text: qsTr("OK")
                fill: dialog.warningGradient
                onClicked: dialog.close()
            }
        }
    }
}
