import QtQuick
import QtQuick.Layouts
import Korvel.Ui

// Tells the user that the media reached the device and how to leave sync mode on it; a small
// close button in its top-trailing corner dismisses it.
Item {
    id: card

    property GradientFill gradient: null
    // Painted only while the card can be seen: the copy that keeps its place never is.
    readonly property bool drawn: visible && opacity > 0

    signal dismiss()

    implicitHeight: message.implicitHeight + 28

    Loader {
        anchors.fill: parent
        active: card.drawn
        sourceComponent: face
    }

    Component {
        id: face

        // The card's background, outlined with the gradient inside its edge.
        Canvas {
            onWidthChanged: requestPaint()
            onHeightChanged: requestPaint()

            onPaint: {
                const ctx = getContext("2d")
                ctx.reset()
                if (width <= 0 || height <= 0)
                    return
                const line = 1.5
                ctx.beginPath()
                ctx.roundedRect(0, 0, width, height, 12, 12)
                ctx.fillStyle = AppPalette.dialogCardGrey
                ctx.fill()
                if (!card.gradient)
                    return
                const g = ctx.createLinearGradient(card.gradient.start.x * width, card.gradient.start.y * height,
                                                   card.gradient.end.x * width, card.gradient.end.y * height)
                g.addColorStop(0, card.gradient.startColor)
                g.addColorStop(1, card.gradient.endColor)
                ctx.strokeStyle = g
                ctx.lineWidth = line
                ctx.beginPath()
                ctx.roundedRect(line / 2, line / 2, width - line, height - line, 12 - line / 2, 12 - line / 2)
                ctx.stroke()
            }
        }
    }

    ColumnLayout {
        id: message
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 14
        spacing: 3

        Text {
            Layout.fillWidth: true
            text: qsTr("Media sync complete")
            color: AppPalette.textPrimary
            font.pixelSize: 13
            font.weight: Font.DemiBold
            wrapMode: Text.Wrap
        }

        Text {
            Layout.fillWidth: true
            text: qsTr("Press the device screen to exit")
            color: AppPalette.syncCardSecondaryText
            font.pixelSize: 11
            wrapMode: Text.Wrap
        }
    }

    Rectangle {
        objectName: "syncDoneCloseButton"
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.margins: 8
        width: 18
        height: 18
        radius: 9
        color: AppPalette.syncCardButton

        Loader {
            anchors.centerIn: parent
            active: card.drawn
            sourceComponent: xmark
        }

        Component {
            id: xmark

            // The "xmark" symbol.
            Canvas {
                width: 7
                height: 7
                onPaint: {
                    const ctx = getContext("2d")
                    ctx.reset()
                    ctx.strokeStyle = AppPalette.syncCardCloseMark
                    ctx.lineWidth = 1.6
                    ctx.lineCap = "round"
                    ctx.beginPath()
                    ctx.moveTo(0.8, 0.8)
                    ctx.lineTo(width - 0.8, height - 0.8)
                    ctx.moveTo(width - 0.8, 0.8)
                    ctx.lineTo(0.8, height - 0.8)
                    ctx.stroke()
                }
            }
        }

        MouseArea {
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            onClicked: card.dismiss()
        }
    }
}
