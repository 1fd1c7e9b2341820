import QtQuick
import QtQuick.Layouts
import Korvel.Ui

// A running operation's progress over a dimming layer that takes every click and key. The page
// hands in what to show; the fraction, percentage and title are decided by the page model.
FocusScope {
    id: card

    required property real fraction
    required property string percentText
    required property string title
    // The two lines under the card; a recovery says its own.
    property string warningFirst: qsTr("During firmware update, please do not disconnect the USB cable,")
    property string warningSecond: qsTr("otherwise the device update may fail.")

    focus: true
    Keys.onPressed: (event) => event.accepted = true
    Keys.onReleased: (event) => event.accepted = true
    Component.onCompleted: forceActiveFocus()

    Rectangle {
        anchors.fill: parent
        color: AppPalette.firmwareProgressDimming
        MouseArea {
            objectName: "dimmingArea"
            anchors.fill: parent
            hoverEnabled: true
            acceptedButtons: Qt.AllButtons
            onWheel: (wheel) => wheel.accepted = true
        }
    }

    Rectangle {
        objectName: "card"
        anchors.centerIn: parent
        width: 480
        height: column.implicitHeight + 56
        radius: 16
        color: AppPalette.firmwareDialogCard

        ColumnLayout {
            id: column
            x: 32
            y: 28
            width: 416
            spacing: 16

            Text {
                objectName: "title"
                Layout.fillWidth: true
                text: card.title
                textFormat: Text.PlainText
                color: AppPalette.white
                font.pixelSize: 15
                font.bold: true
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
            }
            Rectangle {
                Layout.fillWidth: true
                Layout.preferredHeight: 12
                radius: 6
                color: AppPalette.firmwareProgressTrack
                Rectangle {
                    objectName: "fill"
                    width: parent.width * card.fraction
                    height: parent.height
                    radius: 6
                    color: AppPalette.firmwareProgressFill
                }
            }
            Text {
                objectName: "percent"
                Layout.alignment: Qt.AlignHCenter
                text: card.percentText
                color: AppPalette.white
                font.pixelSize: 14
                font.weight: Font.Medium
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2
                Text {
                    Layout.fillWidth: true
                    objectName: "warningFirst"
                    text: card.warningFirst
                    color: AppPalette.firmwareProgressWarning
                    font.pixelSize: 12
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                }
                Text {
                    Layout.fillWidth: true
                    objectName: "warningSecond"
                    text: card.warningSecond
                    color: AppPalette.firmwareProgressWarning
                    font.pixelSize: 12
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                }
            }
        }
    }
}
