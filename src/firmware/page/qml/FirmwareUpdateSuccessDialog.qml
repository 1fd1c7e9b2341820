import QtQuick
import QtQuick.Layouts
import Korvel.Ui

FirmwareDialogFrame {
    // Drawn on a canvas (as the dashboard's pictures are), whose texture goes with the window.
    RoundedImage {
        Layout.alignment: Qt.AlignHCenter
        Layout.preferredWidth: 130
        Layout.preferredHeight: 88
        source: "qrc:/Korvel/Dashboard/pushscreen.svg"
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
