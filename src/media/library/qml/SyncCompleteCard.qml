import QtQuick
import QtQuick.Layouts
import Korvel.Ui

// "Media sync complete": the picture of the device's screen (not on a dual-mode device), the
// count of items when there are several, and how the media gets onto the device's screen. The
// texts come from the banner's state.
Item {
    id: card

    required property bool showsPicture
    required property string title
    required property string countText
    required property string hint

    implicitWidth: stack.implicitWidth + 2 * 36
    implicitHeight: stack.implicitHeight + 2 * 28

    // The shadow: a soft dark halo around the card.
    Rectangle {
        anchors.fill: edge
        anchors.margins: -12
        radius: 32
        color: AppPalette.syncBannerShadow
        opacity: 0.6
    }

    // The card's edge: the warning gradient, 1.5 points wide, inside the card's outline.
    Rectangle {
        id: edge
        anchors.fill: parent
        radius: 20
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0; color: AppPalette.warningOrange }
            GradientStop { position: 1; color: AppPalette.warningPink }
        }

        Rectangle {
            anchors.fill: parent
            anchors.margins: 1.5
            radius: 20 - 1.5
            color: AppPalette.syncBannerCard
        }
    }

    ColumnLayout {
        id: stack
        anchors.centerIn: parent
        spacing: 14

        RoundedImage {
            objectName: "syncBannerPicture"
            Layout.alignment: Qt.AlignHCenter
            Layout.preferredWidth: 130
            Layout.preferredHeight: 88
            visible: card.showsPicture
            source: Qt.resolvedUrl("pushscreen.svg")
        }

        Text {
            objectName: "syncBannerTitle"
            Layout.alignment: Qt.AlignHCenter
            text: card.title
            color: AppPalette.textPrimary
            font.pixelSize: 16
            font.weight: Font.DemiBold
        }

        Text {
            objectName: "syncBannerCount"
            Layout.alignment: Qt.AlignHCenter
            visible: card.countText !== ""
            text: card.countText
            color: AppPalette.syncBannerCount
            font.pixelSize: 13
        }

        Text {
            objectName: "syncBannerHint"
            Layout.alignment: Qt.AlignHCenter
            text: card.hint
            color: AppPalette.syncBannerHint
            font.pixelSize: 12
        }
    }
}
