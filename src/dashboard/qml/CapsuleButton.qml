import QtQuick
import QtQuick.Templates as T

// A plain button: its label on a capsule filled with a gradient or a colour, without any style
// chrome.
T.AbstractButton {
    id: button

    property GradientFill fill: null
    property color fillColor: "transparent"
    property int fontPixelSize: 15
    property int fontWeight: Font.DemiBold

    focusPolicy: Qt.NoFocus
    horizontalPadding: 16
    verticalPadding: 8
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: implicitContentHeight + topPadding + bottomPadding

    background: GradientShape {
        fill: button.fill
        fillColor: button.fillColor
        opacity: button.pressed ? 0.8 : 1
    }

    contentItem: Text {
        id: label
        text: button.text
        color: "white"
        font.pixelSize: button.fontPixelSize
        font.weight: button.fontWeight
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }
}
