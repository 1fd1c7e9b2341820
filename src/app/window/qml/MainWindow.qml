import QtQuick
import QtQuick.Window
import Korvel.Window
import Korvel.Ui

// The main window, kept for the whole run: closing it only hides it.
Window {
    id: window

    required property ContentViewModel contentModel
    // The application's alerts.
    required property AppAlerts alerts

    objectName: "main"
    title: qsTr("Korvel")
    width: Math.max(1200, minimumWidth)
    height: 720
    minimumWidth: content.implicitWidth
    minimumHeight: content.implicitHeight
    color: AppPalette.functionalColorBgBody

    ContentView {
        id: content
        anchors.fill: parent
        model: window.contentModel
    }

    OverlayLayer {
        objectName: "alertLayer"
        anchors.fill: parent
        z: 500
        shown: window.alerts !== null && window.alerts.isPresented

        AlertDialog {
            anchors.fill: parent
            message: window.alerts ? window.alerts.message : ""
            informativeText: window.alerts ? window.alerts.informativeText : ""
            buttons: window.alerts ? window.alerts.buttons : []
            onAnswer: (index) => window.alerts.answer(index)
        }
    }
}
