import QtQuick
import QtQuick.Layouts
import Korvel.Ui

// "Location Services is off for this app…" with the way to the system's settings.
Rectangle {
    id: banner

    signal openSettings()

    implicitHeight: row.implicitHeight + 20
    radius: 9
    color: AppPalette.orangeTint

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.leftMargin: 14
        anchors.rightMargin: 14
        spacing: 10

        RoundedImage {
            source: "ic_location_slash.svg"
            implicitWidth: 14
            implicitHeight: 14
        }
        Text {
            Layout.fillWidth: true
            text: qsTr("Location Services is off for this app, so the default city may not be accurate.")
            color: AppPalette.grey75
            font.pixelSize: 12
            wrapMode: Text.WordWrap
        }
        Text {
            objectName: "openSettings"
            text: qsTr("Open Settings")
            color: AppPalette.orange
            font.pixelSize: 12
            font.weight: Font.DemiBold
            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: banner.openSettings()
            }
            FocusArea {
                objectName: "openSettingsKeyArea"
                z: -1
                ringRadius: 4
                onClicked: banner.openSettings()
            }
        }
    }
}
