import QtQuick
import QtQuick.Layouts
import Korvel.Ui

// One saved city: names, offset, local time and the delete control (off while the city still
// looks up the computer's location).
Rectangle {
    id: row

    required property string cityId
    required property string localName
    required property string englishName
    required property string offsetLabel
    required property string timeText
    required property bool isResolving
    required property bool isDragging

    signal deleteClicked()

    implicitHeight: line.implicitHeight + 32
    radius: 8
    color: AppPalette.functionalInputBgDefaultLight

    HoverHandler { id: hover }

    Rectangle {
        anchors.fill: parent
        radius: 8
        color: AppPalette.white
        opacity: hover.hovered ? 0.04 : 0
        Behavior on opacity { NumberAnimation { duration: 120; easing.type: Easing.InOutQuad } }
    }

    RowLayout {
        id: line
        anchors.fill: parent
        anchors.leftMargin: 24
        anchors.rightMargin: 24
        spacing: 16

        RowLayout {
            spacing: 8
            Text {
                text: row.localName
                textFormat: Text.PlainText
                color: AppPalette.functionalColorTextBodyPrimary
                font.pixelSize: 18
                font.weight: Font.DemiBold
            }
            Text {
                text: row.englishName
                textFormat: Text.PlainText
                color: AppPalette.functionalColorTextBodyPrimary
                font.pixelSize: 14
                font.weight: Font.DemiBold
            }
            UTCBadge {
                label: row.offsetLabel
                foreground: AppPalette.functionalColorTextBodyPrimary
            }
        }
        Item { Layout.fillWidth: true }
        Text {
            text: row.timeText
            color: AppPalette.functionalColorTextBodyPrimary
            font.pixelSize: 24
            font.weight: Font.DemiBold
        }
        RoundedImage {
            objectName: "deleteCity"
            source: "ic_delete.svg"
            implicitWidth: 20
            implicitHeight: 20
            opacity: row.isResolving ? 0.4 : 1
            MouseArea {
                anchors.fill: parent
                anchors.margins: -8
                enabled: !row.isResolving
                onClicked: row.deleteClicked()
            }
        }
    }
}
