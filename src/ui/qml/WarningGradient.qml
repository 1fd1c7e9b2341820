import QtQuick

// The warning gradient of warning and error cards (their icon and main button): orange at the
// top-leading corner to pink at the bottom-trailing one.
GradientFill {
    startColor: AppPalette.warningOrange
    endColor: AppPalette.warningPink
    start: Qt.point(0, 0)
    end: Qt.point(1, 1)
}
