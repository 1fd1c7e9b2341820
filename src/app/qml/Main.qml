import QtQuick
import QtQuick.Controls

ApplicationWindow {
    id: window
    objectName: "main"
    width: 960
    height: 640
    visible: true
    title: "Korvel"

    Label {
        anchors.centerIn: parent
        text: qsTr("Korvel")
        font.pixelSize: 28
    }
}
