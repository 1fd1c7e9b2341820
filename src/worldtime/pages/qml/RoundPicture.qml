import QtQuick
import Korvel.Ui

// A picture filling a circle.
Rectangle {
    id: picture

    required property int size
    property string source

    implicitWidth: size
    implicitHeight: size
    radius: size / 2
    color: AppPalette.black
    clip: true

    RoundedImage {
        anchors.fill: parent
        source: picture.source
        radius: picture.size / 2
    }
}
