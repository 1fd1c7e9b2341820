import QtQuick

// Stands where the dashboard goes until the dashboard is built: the window's minimum size and an
// empty page.
Rectangle {
    implicitWidth: 1200
    implicitHeight: 620
    color: "#1c1c1f"

    Text {
        anchors.centerIn: parent
        text: "Korvel"
        color: "#8a8a90"
        font.pixelSize: 28
    }
}
