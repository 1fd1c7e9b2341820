import QtQuick
import Korvel.Ui

// The dialogs' buttons: "gradient" (18 pt on the orange gradient), "primary" (14 pt on orange) or
// "secondary" (14 pt on a grey).
CapsuleButton {
    id: button

    property string kind: "primary"
    property color secondaryColor: AppPalette.firmwareCancelButton

    topPadding: 12
    bottomPadding: 12
    fontPixelSize: kind === "gradient" ? 18 : 14
    fontWeight: kind === "secondary" ? Font.Medium : Font.DemiBold
    fill: kind === "gradient" ? gradientFill : null
    fillColor: kind === "secondary" ? secondaryColor : AppPalette.firmwarePrimaryButton

    GradientFill {
        id: gradientFill
        startColor: AppPalette.functionalBtnPrimaryBgDefaultOrange400
        endColor: AppPalette.functionalBtnPrimaryBgDefaultOrange600
        start: Qt.point(0.5, 0)
        end: Qt.point(0.5, 1)
    }
}
