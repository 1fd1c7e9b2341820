import QtQuick
import Korvel.Ui

// A round 44-point step button of the picture viewer; dimmed while it cannot step. Tab reaches it
// while it can.
Rectangle {
    id: button

    property url symbol

    signal clicked()
    // The keyboard's focus left the button because it can no longer step (the end of the
    // pictures was reached by pressing it).
    signal keyFocusLost()

    function takeKeyFocus() {
        keyArea.forceActiveFocus(Qt.TabFocusReason)
    }

    width: 44
    height: 44
    radius: 22
    color: enabled ? AppPalette.previewArrowCircle : AppPalette.previewArrowCircleDisabled

    TemplateIcon {
        anchors.centerIn: parent
        source: button.symbol
        size: 18
        color: button.enabled ? AppPalette.white : AppPalette.previewArrowDisabled
    }

    MouseArea {
        anchors.fill: parent
        onClicked: button.clicked()
    }
    FocusArea {
        id: keyArea
        objectName: button.objectName + "KeyArea"
        z: -1
        ringRadius: button.radius
        onClicked: button.clicked()
        onActiveFocusChanged: if (!activeFocus && !button.enabled) Qt.callLater(button.keyFocusLost)
    }
}
