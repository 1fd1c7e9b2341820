import QtQuick

// Stands where the sign-in screen goes until the account screens are built.
Rectangle {
    implicitWidth: 900
    implicitHeight: 620
    color: "#1c1c1f"

    Text {
        anchors.centerIn: parent
        text: qsTr("Sign in")
        color: "white"
        font.pixelSize: 24
    }
}
