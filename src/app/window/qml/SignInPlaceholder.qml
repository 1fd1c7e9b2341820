import QtQuick
import QtQuick.Layouts
import Korvel.Ui

// Stands where the sign-in screen goes until the account screens are built. Its button brings
// the session back, so that "Log out" is not a dead end.
Rectangle {
    id: placeholder

    signal signIn()

    implicitWidth: 900
    implicitHeight: 620
    color: AppPalette.functionalColorBgBody

    GradientFill {
        id: accent
        startColor: AppPalette.functionalBtnPrimaryBgDefaultOrange400
        endColor: AppPalette.functionalColorTextPinkPrimary
        start: Qt.point(0, 0.5)
        end: Qt.point(1, 0.5)
    }

    CapsuleButton {
        objectName: "signInButton"
        anchors.centerIn: parent
        minimumWidth: 200
        implicitHeight: 44
        text: qsTr("Sign in")
        fontPixelSize: 16
        fill: accent
        onClicked: placeholder.signIn()
    }
}
