import QtQuick
import QtQuick.Templates as T
import Korvel.Ui

// An underlined text link without button chrome.
T.AbstractButton {
    id: link

    focusPolicy: Qt.TabFocus

    FocusRing {

        shown: link.visualFocus

        radius: 4 + gap

    }
    implicitWidth: label.implicitWidth
    implicitHeight: label.implicitHeight

    contentItem: Text {
        id: label
        text: link.text
        color: AppPalette.white
        opacity: link.pressed ? 0.5 : 0.7
        font.pixelSize: 13
        font.weight: Font.Medium
        font.underline: true
    }
}
