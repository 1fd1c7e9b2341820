import QtQuick

// A dashboard dialog's layer: it enters and leaves with a fade and a scale from 0.94 about its
// centre, eased over 0.18 s. The dialog is built only while the layer shows.
Item {
    id: layer

    property bool shown: false
    property Component dialog

    opacity: shown ? 1 : 0
    scale: shown ? 1 : 0.94
    visible: opacity > 0
    enabled: shown

    Behavior on opacity {
        NumberAnimation { duration: 180; easing.type: Easing.InOutQuad }
    }
    Behavior on scale {
        NumberAnimation { duration: 180; easing.type: Easing.InOutQuad }
    }

    Loader {
        anchors.fill: parent
        active: layer.visible || layer.shown
        sourceComponent: layer.dialog
    }
}
