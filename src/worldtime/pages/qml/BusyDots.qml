import QtQuick
import Korvel.Ui

// A small turning spinner.
RoundedImage {
    source: "ic_spinner.svg"
    implicitWidth: 12
    implicitHeight: 12
    RotationAnimator on rotation {
        from: 0
        to: 360
        duration: 900
        loops: Animation.Infinite
        running: visible
    }
}
