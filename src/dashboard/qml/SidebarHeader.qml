import QtQuick
import QtQuick.Layouts
import Korvel.Ui

// The sidebar's header: the application's icon and the signed-in user's name. The whole strip is
// one plain button.
Item {
    id: header

    property url appIcon
    property string userName

    signal clicked()

    implicitHeight: content.implicitHeight + 24

    RowLayout {
        id: content
        anchors.fill: parent
        anchors.margins: 12
        spacing: 8

        RoundedImage {
            Layout.preferredWidth: 35
            Layout.preferredHeight: 35
            source: header.appIcon
            radius: 9
        }

        Text {
            objectName: "userName"
            Layout.fillWidth: true
            text: header.userName
            textFormat: Text.PlainText
            color: AppPalette.textPrimary
            font.pixelSize: 16
            elide: Text.ElideMiddle
            maximumLineCount: 1
        }
    }

    MouseArea {
        objectName: "headerButton"
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: header.clicked()
    }

    // The keyboard's way to the same button: Tab brings the focus here and Space presses it.
    FocusArea {
        objectName: "headerKeyArea"
        z: -1
        onClicked: header.clicked()
    }
}
