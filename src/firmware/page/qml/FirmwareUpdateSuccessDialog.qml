import QtQuick
import QtQuick.Layouts
import Korvel.Ui

FirmwareDialogFrame {
    Image {
        Layout.alignment: Qt.AlignHCenter
        Layout.preferredWidth: 130
        Layout.preferredHeight: 88
        source: "qrc:/Korvel/Dashboard/pushscreen.svg"
        sourceSize: Qt.size(260, 176)
        fillMode: Image.PreserveAspectFit
    }
    Text {
        Layout.fillWidth: true
        text: qsTr("The new firmware has finished downloading. Please tap the device screen to start the update.")
        color: AppPalette.white
        font.pixelSize: 15
        font.weight: Font.DemiBold
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
    }
}
