import QtQuick
import Korvel.Ui

// Cancel: a dark outlined button.
Rectangle {
    id: button

    required property string title

    // The keyboard is on the button.
    readonly property bool hasKeyFocus: keyArea.activeFocus

    signal clicked()

    implicitWidth: 130
    implicitHeight: 40
    radius: 8
    color: hover.hovered ? AppPalette.secondaryHoverGrey : AppPalette.functionalBtnSecondaryBgDefault
    border.width: 1
    border.color: AppPalette.functionalBtnSecondaryBorder

    HoverHandler { id: hover; cursorShape: Qt.PointingHandCursor }

    Text {
        anchors.centerIn: parent
        text: button.title
        color: AppPalette.functionalBtnSecondaryTextDefault
        font.pixelSize: 16
        font.weight: Font.DemiBold
    }
    MouseArea {
        anchors.fill: parent
        onClicked: button.clicked()
    }
    // The keyboard's way to the same button: Tab brings the focus here and Space presses it.
    FocusArea {
        id: keyArea
        objectName: "keyArea"
        z: -1
        onClicked: button.clicked()
    }
}
