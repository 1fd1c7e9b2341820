import QtQuick

// The editor's header buttons: white semibold text on an orange capsule, or on the orange-to-pink
// gradient for the main action.
Rectangle {
    id: button
    property alias text: label.text
    property bool accent: false
    signal clicked()

    readonly property color orange: "#ff9500"
    implicitWidth: label.implicitWidth + 44
    implicitHeight: label.implicitHeight + 20
    radius: 20
    color: orange
    gradient: accent ? accentGradient : null
    opacity: area.pressed ? 0.75 : 1

    Gradient {
        id: accentGradient
        orientation: Gradient.Horizontal
        GradientStop { position: 0; color: button.orange }
        GradientStop { position: 1; color: Qt.rgba(0.95, 0.28, 0.52, 1) }
    }
    Text {
        id: label
        anchors.centerIn: parent
        color: "white"
        font.pixelSize: 14
        font.weight: Font.DemiBold
    }
    MouseArea {
        id: area
        anchors.fill: parent
        onClicked: button.clicked()
    }
}
