import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Korvel.Ui
import Korvel.Update

// The language picker: the interface languages two a row, Cancel and Apply. A click beside the
// card cancels it; Apply is offered only for a language other than the one in effect. Return
// applies, Escape cancels.
DialogFrame {
    id: dialog

    required property AboutModel model

    defaultButton: applyButton
    cancelButton: cancelChoice

    DialogBackdrop {
        objectName: "backdrop"
        anchors.fill: parent
        onClicked: dialog.model.cancelLanguagePicker()
    }

    Rectangle {
        objectName: "card"
        anchors.centerIn: parent
        width: 420
        height: content.implicitHeight + 56
        radius: 20
        color: AppPalette.dialogCardGrey

        // Clicks on the card stay on the card.
        MouseArea {
            anchors.fill: parent
        }

        ColumnLayout {
            id: content
            x: 28
            y: 28
            width: parent.width - 56
            spacing: 24

            Item {
                Layout.fillWidth: true
                implicitHeight: 25
                Text {
                    anchors.centerIn: parent
                    text: qsTr("Language")
                    color: AppPalette.white
                    font.pixelSize: 16
                    font.weight: Font.DemiBold
                }
                T.AbstractButton {
                    objectName: "closeButton"
                    anchors.right: parent.right
                    width: 25
                    height: 25
                    focusPolicy: Qt.TabFocus
                    FocusRing {
                        shown: parent.visualFocus
                        radius: height / 2
                    }
                    contentItem: Text {
                        text: "\u2715"
                        color: AppPalette.white
                        font.pixelSize: 12
                        font.bold: true
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                    }
                    onClicked: dialog.model.cancelLanguagePicker()
                }
            }

            GridLayout {
                objectName: "languageGrid"
                Layout.fillWidth: true
                columns: 2
                columnSpacing: 12
                rowSpacing: 12

                Repeater {
                    model: dialog.model.pickerLanguages
                    T.AbstractButton {
                        id: cell
                        required property var modelData
                        objectName: "language_" + modelData.code
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        focusPolicy: Qt.TabFocus
                        topPadding: 13
                        bottomPadding: 13
                        implicitHeight: implicitContentHeight + topPadding + bottomPadding
                        background: Rectangle {
                            radius: height / 2
                            color: cell.modelData.selected ? AppPalette.pickerSelectedOrange : AppPalette.clear
                            border.width: cell.modelData.selected ? 0 : 1
                            border.color: Qt.rgba(AppPalette.white.r, AppPalette.white.g, AppPalette.white.b, 0.4)
                        }
                        contentItem: Text {
                            text: cell.modelData.nativeName
                            textFormat: Text.PlainText
                            color: AppPalette.white
                            font.pixelSize: 14
                            font.weight: cell.modelData.selected ? Font.DemiBold : Font.Normal
                            horizontalAlignment: Text.AlignHCenter
                        }
                        onClicked: dialog.model.selected = modelData.code
                        FocusRing {
                            shown: cell.visualFocus
                            radius: height / 2
                        }
                    }
                }
            }

            RowLayout {
                Layout.fillWidth: true
                spacing: 12
                CapsuleButton {
                    id: cancelChoice
                    objectName: "cancelButton"
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    topPadding: 12
                    bottomPadding: 12
                    text: qsTranslate("SoftwareDialog", "Cancel")
                    fontPixelSize: 14
                    fontWeight: Font.Medium
                    fillColor: AppPalette.dialogSecondaryButtonGrey
                    onClicked: dialog.model.cancelLanguagePicker()
                }
                CapsuleButton {
                    id: applyButton
                    objectName: "applyButton"
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    topPadding: 12
                    bottomPadding: 12
                    text: qsTr("Apply")
                    fontPixelSize: 14
                    fillColor: AppPalette.orange
                    enabled: dialog.model.canApplyLanguage
                    opacity: enabled ? 1 : 0.5
                    onClicked: dialog.model.applyLanguage()
                }
            }
        }
    }
}
