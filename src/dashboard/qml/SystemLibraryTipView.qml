import QtQuick
import QtQuick.Layouts
import Korvel.Ui

// Why videos may be missing from the Photos picker, and how to fix it: a title and an explanation
// with a close button, the numbered steps, and the buttons "Open Photos" (the default, Return) and
// "Close" (Escape). "Open Photos" leaves the sheet open.
DialogFrame {
    id: view

    // Each step is {id, text}; shown in order, the text as it is.
    required property var steps

    signal dismiss()
    signal openPhotos()

    defaultButton: openPhotosButton
    cancelButton: doneButton

    width: parent ? parent.width : 440
    implicitHeight: layout.implicitHeight + 2 * 24
    height: implicitHeight

    ColumnLayout {
        id: layout
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 24
        spacing: 24

        RowLayout {
            Layout.fillWidth: true
            spacing: 12

            ColumnLayout {
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignTop
                spacing: 6

                Text {
                    objectName: "tipTitle"
                    Layout.fillWidth: true
                    text: qsTr("Videos not showing in Photos picker?")
                    color: AppPalette.textPrimary
                    font.pixelSize: 17
                    font.weight: Font.DemiBold
                    wrapMode: Text.Wrap
                }

                Text {
                    objectName: "tipExplanation"
                    Layout.fillWidth: true
                    text: qsTr("The Photos picker only shows your Pictures and Videos folders. If your videos are on this computer but not in the picker, they are kept in another folder.")
                    color: AppPalette.textSecondary
                    font.pixelSize: 13
                    wrapMode: Text.Wrap
                }
            }

            TemplateIcon {
                objectName: "tipCloseButton"
                Layout.alignment: Qt.AlignTop
                source: Qt.resolvedUrl("xmark.circle.fill.svg")
                color: AppPalette.textSecondary
                size: 20

                FocusArea {
                    objectName: "tipCloseArea"
                    ringRadius: 10
                    onClicked: view.dismiss()
                }
            }
        }

        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: 1
            color: AppPalette.functionalInputBorderDefault
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 12

            Text {
                text: qsTr("How to fix").toUpperCase()
                color: AppPalette.textSecondary
                font.pixelSize: 13
                font.weight: Font.DemiBold
                font.letterSpacing: 1
            }

            Repeater {
                objectName: "steps"
                model: view.steps

                RowLayout {
                    required property var modelData

                    Layout.fillWidth: true
                    spacing: 12

                    Rectangle {
                        objectName: "stepBadge"
                        Layout.alignment: Qt.AlignTop
                        implicitWidth: 22
                        implicitHeight: 22
                        radius: 11
                        color: AppPalette.sidebarAccent

                        Text {
                            anchors.centerIn: parent
                            text: modelData.id
                            color: AppPalette.white
                            font.pixelSize: 12
                            font.weight: Font.DemiBold
                        }
                    }

                    Text {
                        objectName: "stepText"
                        Layout.fillWidth: true
                        Layout.alignment: Qt.AlignTop
                        text: modelData.text
                        textFormat: Text.PlainText
                        color: AppPalette.textPrimary
                        font.pixelSize: 13
                        wrapMode: Text.Wrap
                    }
                }
            }
        }

        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: 1
            color: AppPalette.functionalInputBorderDefault
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 12

            Item { Layout.fillWidth: true }

            CapsuleButton {
                id: openPhotosButton
                objectName: "openPhotosButton"
                minimumWidth: 120
                Layout.preferredHeight: 36
                text: qsTr("Open Photos")
                fillColor: AppPalette.sidebarAccent
                onClicked: view.openPhotos()
            }

            CapsuleButton {
                id: doneButton
                objectName: "doneButton"
                minimumWidth: 96
                Layout.preferredHeight: 36
                text: qsTr("Close")
                fillColor: AppPalette.dialogSecondaryButtonGrey
                onClicked: view.dismiss()
            }
        }
    }
}
