import QtQuick
import QtQuick.Layouts
import Korvel.WorldTime
import Korvel.Ui

// The first city, large: its names, offset and time on the pink card.
Rectangle {
    id: card

    required property WorldTimeViewModel model

    implicitHeight: content.implicitHeight + 48
    radius: 8
    color: AppPalette.functionalColorTextPinkPrimary
    clip: true

    RoundedImage {
        x: 0
        y: 0
        width: 953
        height: 121
        source: "data-list.svg"
        opacity: 0.35
    }

    RowLayout {
        id: content
        anchors.fill: parent
        anchors.leftMargin: 24
        anchors.rightMargin: 60
        spacing: 16

        RoundedImage {
            source: "ic_location_l.svg"
            implicitWidth: 55
            implicitHeight: 55
        }
        ColumnLayout {
            spacing: 4
            RowLayout {
                spacing: 8
                Text {
                    text: card.model.featuredLocalName
                    textFormat: Text.PlainText
                    color: AppPalette.white
                    font.pixelSize: 28
                    font.weight: Font.DemiBold
                }
                Text {
                    text: card.model.featuredEnglishName
                    textFormat: Text.PlainText
                    color: AppPalette.white
                    font.pixelSize: 24
                    font.weight: Font.DemiBold
                }
            }
            RowLayout {
                spacing: 4
                UTCBadge {
                    label: card.model.featuredOffset
                    foreground: AppPalette.white
                }
                Text {
                    visible: card.model.featuredIsCurrentLocation
                    text: qsTr("Current location")
                    color: AppPalette.white
                    font.pixelSize: 14
                }
            }
        }
        Item { Layout.fillWidth: true }
        ColumnLayout {
            spacing: 0
            Text {
                objectName: "featuredTime"
                Layout.alignment: Qt.AlignRight
                Layout.preferredHeight: 53
                text: card.model.featuredTime
                color: AppPalette.white
                font.pixelSize: 50
                font.weight: Font.DemiBold
            }
            Text {
                Layout.alignment: Qt.AlignRight
                Layout.rightMargin: 3
                text: card.model.featuredDate
                color: AppPalette.white
                font.pixelSize: 14
            }
        }
    }

    // The inner glow along the edge.
    Rectangle {
        anchors.fill: parent
        radius: 8
        color: AppPalette.clear
        border.width: 6
        border.color: AppPalette.featuredGlow
    }
}
