import QtQuick

// A progress card's layer: it fades in and out over 0.25 s and builds its card only while shown.
Item {
    id: layer

    property bool shown: false
    property Component card

    opacity: shown ? 1 : 0
    visible: opacity > 0
    enabled: shown

    Behavior on opacity {
        NumberAnimation { duration: 250; easing.type: Easing.InOutQuad }
    }

    Loader {
        anchors.fill: parent
        active: layer.visible || layer.shown
        sourceComponent: layer.card
    }
}
