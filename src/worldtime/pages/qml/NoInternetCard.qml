import QtQuick
import QtQuick.Layouts
import Korvel.Ui

// Shown instead of the cities while the computer is offline.
ColumnLayout {
    id: card

    signal tryAgain()

    spacing: 12

    Item { Layout.preferredHeight: 12 }
    RoundedImage {
        Layout.alignment: Qt.AlignHCenter
        source: "ic_location_slash_l.svg"
        implicitWidth: 58
        implicitHeight: 58
    }
    Text {
        Layout.alignment: Qt.AlignHCenter
        text: qsTr("No Internet Connection")
        color: AppPalette.functionalColorTextBodyPrimary
        font.pixelSize: 18
        font.weight: Font.DemiBold
    }
    Text {
        Layout.alignment: Qt.AlignHCenter
        Layout.fillWidth: true
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.WordWrap
        text: qsTr("Please check your internet connection or Wi-Fi settings to retrieve your location data.")
        color: AppPalette.functionalColorTextBodySecondary
        font.pixelSize: 12
    }
    Rectangle {
        objectName: "tryAgain"
        Layout.alignment: Qt.AlignHCenter
        implicitWidth: label.implicitWidth + 48
        implicitHeight: label.implicitHeight + 8
        radius: height / 2
        gradient: Gradient {
            GradientStop { position: 0; color: AppPalette.functionalBtnPrimaryBgDefaultOrange400 }
            GradientStop { position: 1; color: AppPalette.functionalBtnPrimaryBgDefaultOrange600 }
        }
        Text {
            id: label
            anchors.centerIn: parent
            text: qsTr("Try Again")
            color: AppPalette.white
            font.pixelSize: 14
        }
        MouseArea {
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            onClicked: card.tryAgain()
        }
    }
    Item { Layout.preferredHeight: 12 }
}
