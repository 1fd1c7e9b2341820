import QtQuick
import QtQuick.Window
import Korvel.Window

// The main window, kept for the whole run: closing it only hides it.
Window {
    id: window

    required property ContentViewModel contentModel

    objectName: "main"
    title: qsTr("Korvel")
    width: Math.max(1200, minimumWidth)
    height: 720
    minimumWidth: content.implicitWidth
    minimumHeight: content.implicitHeight
    color: "#1c1c1f"

    ContentView {
        id: content
        anchors.fill: parent
        model: window.contentModel
    }
}
