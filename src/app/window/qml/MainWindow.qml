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
    // An address the desktop would not open, shown for the user to copy.
    required property UnopenedAddressNotice addressNotice
    // With the simulated device: its cable and screen, in a strip below the content.
    property SimulatedDeviceActions simulatedDevice: null

    objectName: "main"
    title: qsTr("Korvel")
    width: Math.max(1200, minimumWidth)
    height: 720
    minimumWidth: content.implicitWidth
    minimumHeight: content.implicitHeight + (simulatedStrip.item ? simulatedStrip.item.implicitHeight : 0)
    color: AppPalette.functionalColorBgBody

    ContentView {
        id: content
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: simulatedStrip.top
        model: window.contentModel
    }

    Loader {
        id: simulatedStrip
        objectName: "simulatedDeviceStrip"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: item ? item.implicitHeight : 0
        active: window.simulatedDevice !== null
        sourceComponent: SimulatedDeviceStrip {
            actions: window.simulatedDevice
        }
    }

    OverlayLayer {
        id: addressLayer
        objectName: "unopenedAddressLayer"
        anchors.fill: parent
        z: 450
        shown: window.addressNotice.isShown

        // Keeps the texts while the dialog fades out after the notice was closed.
        property string message
        property string informativeText
        property string address
        function take() {
            if (!window.addressNotice.isShown)
                return
            message = window.addressNotice.message
            informativeText = window.addressNotice.informativeText
            address = window.addressNotice.address
        }
        Connections {
            target: window.addressNotice
            function onChanged() { addressLayer.take() }
        }
        Component.onCompleted: take()

        UnopenedAddressDialog {
            anchors.fill: parent
            message: addressLayer.message
            informativeText: addressLayer.informativeText
            address: addressLayer.address
            onCopy: window.addressNotice.copyAddress()
            onClose: window.addressNotice.close()
        }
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
