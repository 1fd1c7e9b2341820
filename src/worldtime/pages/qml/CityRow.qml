import QtQuick
import QtQuick.Layouts
import Korvel.Ui

// One saved city: names, offset, local time and the delete control (off while the city still
// looks up the computer's location). Tab reaches the row and then its delete control; Alt+Up and
// Alt+Down on the row move the city.
Rectangle {
    id: row

    required property string cityId
    required property string localName
    required property string englishName
    required property string offsetLabel
    required property string timeText
    required property bool isResolving
    required property bool isDragging

    // The keyboard is on the row or on its delete control.
    readonly property bool hasKeyFocus: activeFocus || deleteKeyArea.activeFocus

    signal deleteClicked()
    signal moveClicked(int step)

    implicitHeight: line.implicitHeight + 32
    radius: 8
    color: AppPalette.functionalInputBgDefaultLight
    activeFocusOnTab: true

    Keys.onPressed: (event) => {
        if ((event.modifiers & ~Qt.KeypadModifier) !== Qt.AltModifier)
            return
        if (event.key === Qt.Key_Up)
            row.moveClicked(-1)
        else if (event.key === Qt.Key_Down)
            row.moveClicked(1)
        else
            return
        event.accepted = true
    }

    FocusRing {
        shown: row.activeFocus
    }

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
            FocusArea {
                id: deleteKeyArea
                objectName: "deleteCityKeyArea"
                z: -1
                ringRadius: 4
                enabled: !row.isResolving
                onClicked: row.deleteClicked()
            }
        }
    }
}
