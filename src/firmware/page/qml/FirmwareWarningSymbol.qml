import QtQuick
import Korvel.Ui

WarningTriangleIcon {
    fill: GradientFill {
        startColor: AppPalette.firmwareWarningStart
        endColor: AppPalette.firmwareWarningEnd
        start: Qt.point(0, 0)
        end: Qt.point(1, 1)
    }
}
