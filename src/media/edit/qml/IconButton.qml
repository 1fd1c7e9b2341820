import QtQuick
import Korvel.Ui

// A plain button showing one white icon. Tab reaches it (its key area, named after the button);
// Space, Return and Enter press it, and the focus ring shows around it while the keyboard has
// brought the focus there. Keys it does not take itself go on to the button.
Item {
    id: button
    property url icon
    property real iconSize: 22
    signal clicked()
    // The keyboard's focus left the button because it was disabled while it had it.
    signal keyFocusLost()

    function takeKeyFocus() {
        area.forceActiveFocus(Qt.TabFocusReason)
    }

    implicitWidth: iconSize + 8
    implicitHeight: iconSize + 8
    opacity: enabled ? (area.pressed ? 0.6 : 1) : 0.3

    TemplateIcon {
        anchors.centerIn: parent
        source: button.icon
        size: button.iconSize
        width: button.iconSize
        height: button.iconSize
        color: AppPalette.textPrimary
    }
    FocusArea {
        id: area
        objectName: button.objectName.length > 0 ? button.objectName + "KeyArea" : ""
        ringGap: 2
        ringRadius: 6
        onClicked: button.clicked()
        onActiveFocusChanged: if (!activeFocus && !button.enabled) Qt.callLater(button.keyFocusLost)
    }
}
