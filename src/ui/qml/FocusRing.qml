import QtQuick

// The ring drawn around the control that has the keyboard focus, a little outside its edge. It
// shows while shown is true: a field sets it to its active focus, a button to its visual focus
// (the focus that the keyboard gave it).
Rectangle {
    property bool shown: parent ? parent.activeFocus : false
    property real gap: 3

    anchors.fill: parent
    anchors.margins: -gap
    radius: 8 + gap
    visible: shown
    color: AppPalette.clear
    border.color: AppPalette.focusRing
    border.width: 2
}
