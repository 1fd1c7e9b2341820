import QtQuick
import Korvel.Ui

// Stands where the forced-update screen goes until self-update is built: it covers everything
// below it while an update is required.
Rectangle {
    id: screen

    property string requiredVersion

    color: AppPalette.functionalColorBgBody

    MouseArea {
        anchors.fill: parent
        hoverEnabled: true
        acceptedButtons: Qt.AllButtons
    }

    Text {
        anchors.centerIn: parent
        width: parent.width - 64
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        text: qsTr("Korvel %1 or later is required.").arg(screen.requiredVersion)
        textFormat: Text.PlainText
        color: AppPalette.textPrimary
        font.pixelSize: 20
    }
}
