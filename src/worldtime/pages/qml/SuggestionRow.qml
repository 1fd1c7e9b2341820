import QtQuick
import QtQuick.Layouts
import Korvel.Ui

// One suggestion: its title and, when there is one, its subtitle, on one line.
Rectangle {
    id: row

    required property string title
    required property string subtitle
    // Reached by Up and Down in the search field.
    property bool highlighted: false

    signal clicked()

    implicitHeight: line.implicitHeight + 20
    color: hover.hovered || highlighted ? AppPalette.grey26 : AppPalette.grey16

    HoverHandler { id: hover }

    RowLayout {
        id: line
        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        spacing: 8

        Text {
            text: row.title
            textFormat: Text.PlainText
            color: AppPalette.white
            font.pixelSize: 13
            elide: Text.ElideRight
        }
        Text {
            Layout.fillWidth: true
            visible: row.subtitle.length > 0
            text: row.subtitle
            textFormat: Text.PlainText
            color: AppPalette.grey55
            font.pixelSize: 12
            elide: Text.ElideRight
        }
    }

    MouseArea {
        anchors.fill: parent
        onClicked: row.clicked()
    }
}
