import QtQuick
import QtQuick.Layouts
import Korvel.Ui

// How to make the photo library visible to the picker: numbered steps and a button that closes
// the sheet.
ColumnLayout {
    id: view

    // Each step is {id, text}; shown in order.
    required property var steps

    signal dismiss()

    width: parent ? parent.width : implicitWidth
    spacing: 12

    Repeater {
        objectName: "steps"
        model: view.steps

        RowLayout {
            required property var modelData
            required property int index

            Layout.fillWidth: true
            Layout.topMargin: index === 0 ? 32 : 0
            Layout.leftMargin: 32
            Layout.rightMargin: 32
            spacing: 10

            Text {
                Layout.alignment: Qt.AlignTop
                text: modelData.id + "."
                color: AppPalette.textPrimary
                font.pixelSize: 14
                font.weight: Font.DemiBold
            }

            Text {
                Layout.fillWidth: true
                text: modelData.text
                textFormat: Text.PlainText
                color: AppPalette.textPrimary
                font.pixelSize: 14
                wrapMode: Text.Wrap
            }
        }
    }

    CapsuleButton {
        objectName: "doneButton"
        Layout.alignment: Qt.AlignHCenter
        Layout.topMargin: 12
        Layout.bottomMargin: 32
        minimumWidth: 148
        Layout.preferredHeight: 44
        text: qsTr("Done")
        fillColor: AppPalette.dialogSecondaryButtonGrey
        onClicked: view.dismiss()
    }
}
