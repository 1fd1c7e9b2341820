import QtQuick
import QtQuick.Templates as T

// A plain button: its label on a capsule filled with a gradient or a colour, without any style
// chrome. It is as wide as its label with the padding, and at least minimumWidth, so a longer
// translation widens it rather than being cut off. Tab reaches it; Space, Return and Enter press it
// (ButtonKeys), and the focus ring shows around it while the keyboard has brought the focus there.
T.AbstractButton {
    id: button

    property real minimumWidth: 0
    property GradientFill fill: null
    property color fillColor: AppPalette.clear
    property int fontPixelSize: 15
    property int fontWeight: Font.DemiBold

    focusPolicy: Qt.TabFocus
    horizontalPadding: 16
    verticalPadding: 8
    implicitWidth: Math.max(minimumWidth, implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: implicitContentHeight + topPadding + bottomPadding

    background: GradientShape {
        fill: button.fill
        fillColor: button.fillColor
        opacity: button.pressed ? 0.8 : 1
    }

    FocusRing {
        shown: button.visualFocus
        radius: height / 2
    }

    contentItem: Text {
        id: label
        text: button.text
        color: AppPalette.textPrimary
        font.pixelSize: button.fontPixelSize
        font.weight: button.fontWeight
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }
}
