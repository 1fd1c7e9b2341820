import QtQuick
import QtQuick.Layouts
import Korvel.Ui

// A password's text input with its eye button: hidden characters until the eye shows them. The
// text lives in the screen's state object; this only edits it and reports Return. Tab reaches the
// field and then the eye; the box around the field draws the focus ring while fieldFocused.
RowLayout {
    id: row

    property string text
    property bool shown: false
    property string placeholder
    property color textColor: AppPalette.white
    property color placeholderColor: AppPalette.grey50
    property color eyeColor: AppPalette.white
    property int eyeSize: 20
    property int fontPixelSize: 14
    property alias input: field
    readonly property bool fieldFocused: field.activeFocus

    signal edited(string text)
    signal toggleShown()
    signal accepted()

    spacing: 8

    TextInput {
        id: field
        objectName: row.objectName + "Input"
        Layout.fillWidth: true
        text: row.text
        echoMode: row.shown ? TextInput.Normal : TextInput.Password
        color: row.textColor
        font.pixelSize: row.fontPixelSize
        verticalAlignment: TextInput.AlignVCenter
        clip: true
        selectByMouse: true
        activeFocusOnTab: true
        onTextEdited: row.edited(text)
        onAccepted: row.accepted()

        Text {
            anchors.verticalCenter: parent.verticalCenter
            visible: field.text.length === 0
            text: row.placeholder
            textFormat: Text.PlainText
            color: row.placeholderColor
            font.pixelSize: row.fontPixelSize
        }
    }

    SymbolIcon {
        objectName: row.objectName + "Eye"
        Layout.preferredWidth: row.eyeSize
        Layout.preferredHeight: row.eyeSize
        // A slash while the text is in clear.
        symbol: row.shown ? "eyeSlash" : "eye"
        color: row.eyeColor

        FocusArea {
            objectName: row.objectName + "EyeButton"
            ringRadius: width / 2
            onClicked: row.toggleShown()

            HoverHandler {
                cursorShape: Qt.PointingHandCursor
            }
        }
    }
}
