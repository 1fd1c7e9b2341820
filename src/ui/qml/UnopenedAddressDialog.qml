import QtQuick
import QtQuick.Layouts

// An address the desktop would not open, for the user to copy: the message, where to open it, and
// the address itself in a field that can be selected. "Copy" puts it on the clipboard; "OK",
// Return or Escape closes the dialog. Without an address (a settings panel that would not open)
// there is nothing to copy: the field and "Copy" are left out.
DialogFrame {
    id: dialog

    required property string message
    required property string informativeText
    required property string address

    signal copy()
    signal close()

    defaultButton: okButton
    cancelButton: okButton

    DialogBackdrop {
        anchors.fill: parent
    }

    Rectangle {
        objectName: "card"
        anchors.centerIn: parent
        width: 480
        height: content.implicitHeight + 56
        radius: 20
        color: AppPalette.dialogCardGrey

        ColumnLayout {
            id: content
            x: 28
            y: 28
            width: parent.width - 56
            spacing: 10

            Text {
                objectName: "message"
                Layout.fillWidth: true
                text: dialog.message
                textFormat: Text.PlainText
                color: AppPalette.textPrimary
                font.pixelSize: 15
                font.weight: Font.DemiBold
                wrapMode: Text.Wrap
            }

            Text {
                objectName: "informativeText"
                Layout.fillWidth: true
                text: dialog.informativeText
                textFormat: Text.PlainText
                color: AppPalette.dialogSecondaryTextGrey
                font.pixelSize: 13
                wrapMode: Text.Wrap
            }

            Rectangle {
                Layout.fillWidth: true
                Layout.topMargin: 4
                visible: dialog.address.length > 0
                implicitHeight: addressField.implicitHeight + 20
                radius: 8
                color: AppPalette.dialogSecondaryButtonGrey

                FocusRing {
                    shown: addressField.activeFocus
                }

                TextEdit {
                    id: addressField
                    objectName: "addressField"
                    x: 10
                    y: 10
                    width: parent.width - 20
                    text: dialog.address
                    textFormat: TextEdit.PlainText
                    readOnly: true
                    activeFocusOnTab: true
                    selectByMouse: true
                    persistentSelection: true
                    wrapMode: TextEdit.WrapAnywhere
                    color: AppPalette.textPrimary
                    selectionColor: AppPalette.functionalBtnPrimaryBgDefaultOrange600
                    font.pixelSize: 12
                }
            }

            RowLayout {
                Layout.alignment: Qt.AlignRight
                Layout.topMargin: 14
                spacing: 12

                CapsuleButton {
                    objectName: "copyButton"
                    visible: dialog.address.length > 0
                    Layout.preferredHeight: 36
                    Layout.minimumWidth: 96
                    text: qsTr("Copy")
                    fontPixelSize: 14
                    fillColor: AppPalette.dialogSecondaryButtonGrey
                    onClicked: {
                        addressField.selectAll()
                        dialog.copy()
                    }
                }

                CapsuleButton {
                    id: okButton
                    objectName: "okButton"
                    Layout.preferredHeight: 36
                    Layout.minimumWidth: 96
                    text: qsTr("OK")
                    fontPixelSize: 14
                    fill: defaultGradient
                    onClicked: dialog.close()
                }
            }
        }
    }

    GradientFill {
        id: defaultGradient
        startColor: AppPalette.functionalBtnPrimaryBgDefaultOrange400
        endColor: AppPalette.functionalBtnPrimaryBgDefaultOrange600
        start: Qt.point(0.5, 0)
        end: Qt.point(0.5, 1)
    }
}
