import QtQuick
import QtQuick.Templates as T
import Korvel.Ui

// An import button of the media page's header: its icon and title in white on a capsule filled
// with a top-to-bottom gradient of two colours.
T.AbstractButton {
    id: button

    required property string title
    required property url iconSource
    required property real iconWidth
    required property color topColor
    required property color bottomColor

    focusPolicy: Qt.TabFocus
    leftPadding: 24
    rightPadding: 24
    topPadding: 4
    bottomPadding: 4
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: 28
    opacity: enabled ? (pressed ? 0.8 : 1) : 0.4

    FocusRing {
        shown: button.visualFocus
        radius: height / 2
    }

    background: GradientShape {
        fill: GradientFill {
            startColor: button.topColor
            endColor: button.bottomColor
            start: Qt.point(0.5, 0)
            end: Qt.point(0.5, 1)
        }
    }

    contentItem: Row {
        spacing: 4

        TemplateIcon {
            anchors.verticalCenter: parent.verticalCenter
            source: button.iconSource
            color: AppPalette.textPrimary
            width: button.iconWidth
            height: 12
        }

        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: button.title
            color: AppPalette.textPrimary
            font.pixelSize: 14
        }
    }
}
