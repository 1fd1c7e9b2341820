import QtQuick
import QtQuick.Templates as T

// A control drawn by its parent (a link, an icon, a row) made reachable by the keyboard: it fills
// its parent, takes clicks like the pointer did, joins the Tab order, draws the focus ring when
// the keyboard brings it there, and Space, Return and Enter press it (ButtonKeys).
T.AbstractButton {
    id: area

    property real ringRadius: 8
    // How far outside the control the ring lies; 0 inside a parent that clips at the control's edge.
    property real ringGap: 3

    anchors.fill: parent
    focusPolicy: Qt.TabFocus
    hoverEnabled: true
    background: null
    contentItem: null

    FocusRing {
        shown: area.visualFocus
        gap: area.ringGap
        radius: area.ringRadius + gap
    }
}
