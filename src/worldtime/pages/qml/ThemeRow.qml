import QtQuick
import QtQuick.Layouts
import Korvel.Ui

// One theme: its picture, its name and the radio mark.
Rectangle {
    id: row

    required property string name
    required property string picture
    required property bool isSelected

    signal select()

    implicitHeight: line.implicitHeight + 32
    radius: 8
    color: isSelected ? AppPalette.selectedThemeRow : AppPalette.functionalInputBgDefaultLight
    Behavior on color { ColorAnimation { duration: 200; easing.type: Easing.InOutQuad } }

    RowLayout {
        id: line
        anchors.fill: parent
        anchors.leftMargin: 24
        anchors.rightMargin: 24
        spacing: 16

        RoundPicture {
            size: 85
            source: row.picture
        }
        Text {
            text: row.name
            color: row.isSelected ? AppPalette.orange : AppPalette.functionalColorTextBodyPrimary
            font.pixelSize: 18
            font.weight: Font.DemiBold
        }
        Item { Layout.fillWidth: true }
        ThemeRadio { isOn: row.isSelected }
    }

    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: row.select()
    }
}
