import QtQuick
import Korvel.Ui

// A 190-point disc showing one picture of the picked theme inside a ring.
Item {
    id: tile

    required property string picture

    implicitWidth: 190
    implicitHeight: 190

    RoundPicture {
        anchors.fill: parent
        size: 190
        source: tile.picture
        Behavior on source { PropertyAnimation { duration: 0 } }
    }
    Rectangle {
        anchors.fill: parent
        radius: width / 2
        color: AppPalette.clear
        border.width: 5
        border.color: AppPalette.functionalBtnSecondaryBorder
    }
}
