import QtQuick
import QtQuick.Layouts
import Korvel.Ui

// One theme: its picture, its name and the radio mark. Tab reaches it and Space picks it; Up and
// Down ask for the theme before or after it.
Rectangle {
    id: row

    required property string name
    required property string picture
    required property bool isSelected

    signal select()
    signal step(int step)

    function takeKeyFocus() {
        keyArea.forceActiveFocus(Qt.TabFocusReason)
    }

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
    FocusArea {
        id: keyArea
        objectName: "keyArea"
        z: -1
        onClicked: row.select()
        Keys.onUpPressed: row.step(-1)
        Keys.onDownPressed: row.step(1)
    }
}
