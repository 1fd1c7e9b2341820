import QtQuick
import Korvel.Ui

// "No Device" with the page's own hint, on one line in the pages' larger text.
StateScreen {
    symbol: Qt.resolvedUrl("ic_no_device.svg")
    symbolTinted: false
    title: qsTr("No Device")
    messagePixelSize: 15
    messageMaximumWidth: Number.POSITIVE_INFINITY
}
