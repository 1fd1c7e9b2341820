import QtQuick
import QtQuick.Layouts
import Korvel.Ui

// One suggestion: its title and, when there is one, its subtitle, on one line.
Rectangle {
    id: row

    required property string title
    required property string subtitle
    // Reached by Up and Down in the search field: the row Return adds. It wears the keyboard's ring,
    // while the pointer's hover lightens a row, so the two never look alike.
    property bool highlighted: false
    readonly property bool hovered: hover.hovered

    signal clicked()

    implicitHeight: line.implicitHeight + 20
    color: hover.hovered ? AppPalette.grey26 : AppPalette.grey16

    HoverHandler { id: hover }

    FocusRing {
        objectName: "suggestionRing"
        shown: row.highlighted
        gap: -3
        radius: 6
    }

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
