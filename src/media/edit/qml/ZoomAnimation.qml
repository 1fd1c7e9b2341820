import QtQuick

// The zoom buttons ease in and out over 0.12 s; reset springs back with a slight overshoot.
NumberAnimation {
    property bool spring: false
    duration: spring ? 350 : 120
    easing.type: spring ? Easing.OutBack : Easing.InOutQuad
    easing.overshoot: 1.2
}
