import QtQuick
import QtQuick.Controls
import QtQuick.Templates as T
import Korvel.Ui

// Submit, 127 × 32 on a capsule: a small spinner while sending, grey while it cannot be used, an
// orange gradient otherwise, lighter under the pointer. Tab reaches it and Space presses it.
T.AbstractButton {
    id: button

    property bool submitting: false

    implicitWidth: 127
    implicitHeight: 32
    focusPolicy: Qt.TabFocus
    hoverEnabled: true

    GradientFill {
        id: restingGradient
        startColor: AppPalette.feedbackSubmitTop
        endColor: AppPalette.feedbackSubmitBottom
        start: Qt.point(0.5, 0)
        end: Qt.point(0.5, 1)
    }
    GradientFill {
        id: hoverGradient
        startColor: AppPalette.feedbackSubmitHoverTop
        endColor: AppPalette.feedbackSubmitHoverBottom
        start: Qt.point(0.5, 0)
        end: Qt.point(0.5, 1)
    }

    FocusRing {
        shown: button.visualFocus
        radius: height / 2
    }

    background: GradientShape {
        fill: button.submitting || !button.enabled ? null : button.hovered ? hoverGradient : restingGradient
        fillColor: AppPalette.feedbackSubmitDisabled
        opacity: button.pressed ? 0.8 : 1
    }

    contentItem: Item {
        Text {
            anchors.centerIn: parent
            visible: !button.submitting
            text: qsTr("Submit")
            color: button.enabled ? AppPalette.textPrimary : AppPalette.feedbackPlaceholder
            font.pixelSize: 16
        }
        BusyIndicator {
            anchors.centerIn: parent
            visible: button.submitting
            running: button.submitting
            scale: 0.75
            palette.dark: AppPalette.textPrimary
            implicitWidth: 28
            implicitHeight: 28
        }
    }
}
