import QtQuick
import QtQuick.Controls.Basic
import Korvel.Ui

// The batch import's progress in the busy overlay: how many photos are done, a bar and "Cancel",
// which stays disabled once pressed.
Column {
    id: card

    property string text
    property int done: 0
    property int total: 0
    property bool cancelling: false

    signal cancelClicked()

    spacing: 14

    Text {
        objectName: "batchProgressText"
        anchors.horizontalCenter: parent.horizontalCenter
        text: card.text
        textFormat: Text.PlainText
        color: AppPalette.white
        opacity: 0.8
        font.pixelSize: 13
        font.weight: Font.Medium
    }

    ProgressBar {
        id: bar
        objectName: "batchProgressBar"
        anchors.horizontalCenter: parent.horizontalCenter
        width: 280
        from: 0
        to: Math.max(1, card.total)
        value: card.done

        background: Rectangle {
            implicitWidth: 280
            implicitHeight: 4
            radius: 2
            color: AppPalette.white
            opacity: 0.2
        }
        contentItem: Item {
            implicitHeight: 4
            Rectangle {
                width: bar.visualPosition * parent.width
                height: parent.height
                radius: 2
                color: AppPalette.functionalBtnPrimaryBgDefaultOrange600
            }
        }
    }

    CapsuleButton {
        objectName: "batchCancelButton"
        anchors.horizontalCenter: parent.horizontalCenter
        text: qsTr("Cancel")
        fontPixelSize: 14
        fontWeight: Font.Normal
        horizontalPadding: 24
        verticalPadding: 6
        fillColor: AppPalette.batchCancelFill
        enabled: !card.cancelling
        opacity: card.cancelling ? 0.5 : 1
        onClicked: card.cancelClicked()
    }
}
