import QtQuick
import Korvel.Ui

// A sheet: a card that slides down from the top edge of the window over a dimmed backdrop and
// holds a screen of its own, 480 points wide, built only while the sheet shows. Escape dismisses
// it; so does its content through its own buttons.
DialogFrame {
    id: sheet

    property bool shown: false
    property Component content

    signal dismiss()

    onRejected: sheet.dismiss()

    // Shown at once, while the slide has not begun: the sheet has the keyboard from the moment it
    // is asked for.
    visible: shown || backdrop.opacity > 0
    enabled: shown

    DialogBackdrop {
        id: backdrop
        anchors.fill: parent
        opacity: sheet.shown ? 1 : 0
        Behavior on opacity {
            NumberAnimation { duration: 200; easing.type: Easing.InOutQuad }
        }
    }

    Rectangle {
        id: card
        objectName: "sheetCard"
        anchors.horizontalCenter: parent.horizontalCenter
        y: sheet.shown ? 0 : -height
        width: 480
        height: screen.height
        color: AppPalette.dialogCardGrey
        radius: 12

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
