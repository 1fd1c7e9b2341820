import QtQuick
import QtQuick.Layouts
import Korvel.Ui

// One page row: its template icon with the update badge, and its title. Clicks and the pointer
// are reported to the dashboard, which decides whether a click counts.
Item {
    id: row

    property string rowTitle
    property string iconName
    property int iconPixelSize: 20
    property bool rowEnabled: true
    property bool rowHighlighted: false
    property bool showsBadge: false
    property color accent
    property color foreground
    // The keyboard is on the page rows and this is the chosen one: the row draws the focus ring.
    property bool focusRingShown: false

    signal clicked()
    signal hoverEntered()
    signal hoverExited()

    implicitHeight: 44
    opacity: rowEnabled ? 1 : 0.4

    Behavior on opacity {
        NumberAnimation { duration: 180; easing.type: Easing.InOutQuad }
    }

    Rectangle {
        anchors.fill: parent
        radius: 8
        color: row.rowHighlighted ? Qt.rgba(row.accent.r, row.accent.g, row.accent.b, 0.1) : AppPalette.clear
        Behavior on color {
            ColorAnimation { duration: 180; easing.type: Easing.InOutQuad }
        }
    }

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 12
        anchors.rightMargin: 12
        spacing: 12

        Item {
            Layout.preferredWidth: 20
            Layout.preferredHeight: 20

            TemplateIcon {
                anchors.centerIn: parent
                width: row.iconPixelSize
                height: row.iconPixelSize
                source: Qt.resolvedUrl(row.iconName + ".svg")
                color: row.foreground
            }

            Rectangle {
                objectName: "badge"
                visible: row.showsBadge
                x: parent.width - width + 3
                y: -3
                width: 6
                height: 6
                radius: 3
                color: AppPalette.destructiveRed
            }
        }

        Text {
            Layout.fillWidth: true
            text: row.rowTitle
            color: row.foreground
            font.pixelSize: 14
            elide: Text.ElideRight
        }
    }

    FocusRing {
        shown: row.focusRingShown
    }

    MouseArea {
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: row.rowEnabled ? Qt.PointingHandCursor : Qt.ArrowCursor
        onEntered: row.hoverEntered()
        onExited: row.hoverExited()
        onClicked: row.clicked()
    }
}
