import QtQuick
import Korvel.Dashboard

// A small turning spinner.
Image {
    source: "ic_spinner.svg"
    sourceSize: Qt.size(12, 12)
    RotationAnimator on rotation {
        from: 0
        to: 360
        duration: 900
        loops: Animation.Infinite
        running: visible
    }
}
