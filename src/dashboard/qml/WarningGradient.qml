import QtQuick

// The warning gradient of warning and error cards (their icon and main button): orange at the
// top-leading corner to pink at the bottom-trailing one.
GradientFill {
    startColor: Qt.rgba(0.98, 0.50, 0.18, 1)
    endColor: Qt.rgba(0.94, 0.24, 0.52, 1)
    start: Qt.point(0, 0)
    end: Qt.point(1, 1)
}
