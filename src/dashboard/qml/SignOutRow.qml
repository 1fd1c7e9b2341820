import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korvel.Ui

// "Log out" at the foot of the sidebar: always clickable, no hover highlight; it only asks for
// confirmation.
Item {
    id: signOut

    property color foreground

    signal clicked()

    implicitHeight: 44

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 12
        anchors.rightMargin: 12
        spacing: 12

        TemplateIcon {
            Layout.preferredWidth: 20
            Layout.preferredHeight: 20
            source: Qt.resolvedUrl("icon_logout.svg")
            color: signOut.foreground
        }

        Text {
            Layout.fillWidth: true
            text: qsTr("Log out")
            color: signOut.foreground
            font.pixelSize: 14
        }
    }

    // The keyboard's way to the same button: Tab brings the focus here and Space presses it.
    FocusArea {
        objectName: "signOutKeyArea"
        z: -1
        onClicked: signOut.clicked()
    }

    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: signOut.clicked()

        ToolTip.visible: containsMouse
        ToolTip.delay: 700
        ToolTip.text: qsTr("Sign Out")
    }
}
