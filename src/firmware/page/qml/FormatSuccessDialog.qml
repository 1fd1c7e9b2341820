import QtQuick
import QtQuick.Layouts
import Korvel.Ui

// An older device restored: it waits for a tap on its screen. No button: the page removes it.
FirmwareDialogFrame {
    // Drawn on a canvas (as the dashboard's pictures are), whose texture goes with the window.
    RoundedImage {
        Layout.alignment: Qt.AlignHCenter
        Layout.preferredWidth: 130
        Layout.preferredHeight: 88
        source: "qrc:/Korvel/Dashboard/pushscreen.svg"
    }
    Text {
        objectName: "message"
        Layout.fillWidth: true
        text: qsTr("Format complete. Device storage has been reset. Press the device screen to exit.")
        color: AppPalette.white
        font.pixelSize: 15
        font.weight: Font.DemiBold
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
    }
}
