import QtQuick

// A layer above the window's content (a dialog, a sheet, a full-window screen): it enters and
// leaves with a fade and, unless scales is false, a scale from 0.94 about its centre, eased over
// 0.18 s. Its content is either its children or dialog, which is built only while the layer shows.
Item {
    id: layer

    property bool shown: false
    property bool scales: true
    property Component dialog: null

    opacity: shown ? 1 : 0
    scale: shown || !scales ? 1 : 0.94
    // Shown at once, while the fade has not begun: a dialog has the keyboard from the moment it is
    // asked for.
    visible: shown || opacity > 0
    enabled: shown

    Behavior on opacity {
        NumberAnimation { duration: 180; easing.type: Easing.InOutQuad }
    }
    Behavior on scale {
        NumberAnimation { duration: 180; easing.type: Easing.InOutQuad }
    }

    Loader {
        anchors.fill: parent
        active: layer.dialog !== null && (layer.visible || layer.shown)
        sourceComponent: layer.dialog
    }
}
