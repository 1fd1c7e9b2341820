import QtQuick
import Korvel.Ui

// What every dialog, alert and sheet does with the keyboard. It takes the keyboard focus when it
// shows and gives it back to where it was when it goes; Tab and Shift+Tab move over its own
// controls only; Return (and Enter) presses the button that has the focus (ButtonKeys) and, while
// none has, the dialog's default button; Escape presses its cancelling one. A dialog declares
// which buttons those are; where Escape has no button (a sheet closes by it), the frame reports
// rejected() instead. No key reaches the page beneath.
TabFence {
    id: frame

    // The button Return presses; none: Return does nothing.
    property Item defaultButton: null
    // The button Escape presses; none: Escape reports rejected().
    property Item cancelButton: null
    // Whether the frame has the keyboard now; a frame that fades out or is disabled lets it go.
    readonly property bool live: visible && enabled

    signal rejected()

    function press(button) {
        if (button && button.visible && button.enabled)
            button.clicked()
    }

    onLiveChanged: live ? takeFocus() : restoreFocus()
    Component.onCompleted: if (live) takeFocus()
    onWindowChanged: if (live) takeFocus()
    Component.onDestruction: restoreFocus()

    Keys.onPressed: (event) => {
        if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
            if (!event.isAutoRepeat)
                frame.press(frame.defaultButton)
        } else if (event.key === Qt.Key_Escape) {
            if (frame.cancelButton)
                frame.press(frame.cancelButton)
            else
                frame.rejected()
        }
        event.accepted = true
    }
    Keys.onReleased: (event) => event.accepted = true
}
