import QtQuick
import Korvel.Ui

// A UTC offset in a capsule.
Rectangle {
    id: badge

    required property string label
    required property color foreground

    implicitWidth: text.implicitWidth + 20
    implicitHeight: Math.max(16, text.implicitHeight) + 8
    radius: height / 2
    color: AppPalette.badgeBackground

    Text {
        id: text
        anchors.centerIn: parent
        text: badge.label
        color: badge.foreground
        font.pixelSize: 12
    }
}
