import QtQuick
import Korvel.Dashboard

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

    Image {
        anchors.fill: parent
        source: picture.source
        sourceSize: Qt.size(picture.size * 2, picture.size * 2)
        fillMode: Image.PreserveAspectCrop
    }
}
