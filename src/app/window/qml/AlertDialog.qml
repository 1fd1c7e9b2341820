import QtQuick
import QtQuick.Layouts
import Korvel.Ui

// The application's alerts (quitting while the device is busy, and the like) drawn above the
// window's content: the message, its informative text and the buttons, the default one first and
// rightmost. Return chooses the default button; Escape the last one ("Cancel"), or the only one.
DialogFrame {
    id: dialog

    required property string message
    required property string informativeText
    required property list<string> buttons

    signal answer(int index)

    DialogBackdrop {
        anchors.fill: parent
    }

    Rectangle {
        objectName: "card"
        anchors.centerIn: parent
        width: 420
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
                visible: text.length > 0
                text: dialog.informativeText
                textFormat: Text.PlainText
                color: AppPalette.dialogSecondaryTextGrey
                font.pixelSize: 13
                wrapMode: Text.Wrap
            }

            RowLayout {
                Layout.alignment: Qt.AlignRight
                Layout.topMargin: 14
                layoutDirection: Qt.RightToLeft
                spacing: 12

                Repeater {
                    model: dialog.buttons

                    CapsuleButton {
                        required property int index
                        required property string modelData
                        objectName: "alertButton" + index
                        Layout.preferredHeight: 36
                        Layout.minimumWidth: 96
                        text: modelData
                        fontPixelSize: 14
                        fill: index === 0 ? defaultGradient : null
                        fillColor: AppPalette.dialogSecondaryButtonGrey
                        onClicked: dialog.answer(index)
                        Component.onCompleted: {
                            if (index === 0)
                                dialog.defaultButton = this
                            if (index === dialog.buttons.length - 1)
                                dialog.cancelButton = this
                        }
                    }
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
