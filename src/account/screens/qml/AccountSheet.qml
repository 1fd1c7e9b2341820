import QtQuick
import Korvel.Ui

// A sheet over a screen: its content slides down from the top edge over a dimmed backdrop and is
// built only while the sheet shows. Escape dismisses it; so does its content through its buttons.
DialogFrame {
    id: sheet

    property bool shown: false
    property Component content
    property real sheetWidth: 480

    signal dismiss()

    onRejected: sheet.dismiss()

    // Shown at once, while the slide has not begun: the sheet has the keyboard from the moment it
    // is asked for.
    visible: shown || backdrop.opacity > 0
    enabled: shown

    Rectangle {
        id: backdrop
        anchors.fill: parent
        color: AppPalette.dialogBackdrop
        opacity: sheet.shown ? 1 : 0
        Behavior on opacity {
            NumberAnimation { duration: 200; easing.type: Easing.InOutQuad }
        }
        // Nothing under the sheet takes a click.
        MouseArea {
            anchors.fill: parent
            hoverEnabled: true
            acceptedButtons: Qt.AllButtons
            onWheel: (wheel) => wheel.accepted = true
        }
    }

    Item {
        objectName: "sheetCard"
        anchors.horizontalCenter: parent.horizontalCenter
        y: sheet.shown ? 0 : -height
        width: sheet.sheetWidth
        height: Math.min(screen.height, sheet.height)
        clip: true

        Behavior on y {
            NumberAnimation { duration: 200; easing.type: Easing.OutCubic }
        }

        Loader {
            id: screen
            width: parent.width
            // The screen's own focused field has the keyboard when the sheet takes it.
            focus: true
            active: sheet.visible || sheet.shown
            sourceComponent: sheet.content
        }
    }
}
