import QtQuick

// A layer of the root view that enters and leaves with a fade, optionally scaling up from 0.94
// around its centre, eased over 0.18 s.
Item {
    id: layer

    property bool shown: false
    property bool scales: true

    opacity: shown ? 1 : 0
    scale: shown || !scales ? 1 : 0.94
    visible: opacity > 0

    Behavior on opacity {
        NumberAnimation { duration: 180; easing.type: Easing.InOutQuad }
    }
    Behavior on scale {
        NumberAnimation { duration: 180; easing.type: Easing.InOutQuad }
    }
}
