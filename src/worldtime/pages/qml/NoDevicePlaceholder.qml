import QtQuick
import QtQuick.Layouts
import Korvel.Dashboard

// "No Device" with the page's own hint, centred and raised a little.
Item {
    id: placeholder

    required property string message

    ColumnLayout {
        anchors.centerIn: parent
        anchors.verticalCenterOffset: -30
        spacing: 14

        RoundedImage {
            Layout.alignment: Qt.AlignHCenter
            source: "ic_no_device.svg"
            implicitWidth: 52
            implicitHeight: 52
        }
        Text {
            Layout.alignment: Qt.AlignHCenter
            text: qsTr("No Device")
            color: AppPalette.grey45
            font.pixelSize: 22
            font.weight: Font.DemiBold
        }
        Text {
            Layout.alignment: Qt.AlignHCenter
            text: placeholder.message
            color: AppPalette.grey35
            font.pixelSize: 15
            horizontalAlignment: Text.AlignHCenter
        }
    }
}
