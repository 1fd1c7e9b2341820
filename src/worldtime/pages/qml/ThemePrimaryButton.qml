import QtQuick
import Korvel.Ui

// Save: an orange button that shows a spinner while it works.
Rectangle {
    id: button

    required property string title
    property bool isLoading: false

    // The keyboard is on the button.
    readonly property bool hasKeyFocus: keyArea.activeFocus

    signal clicked()

    implicitWidth: 130
    implicitHeight: 40
    radius: 8
    gradient: Gradient {
        GradientStop {
            position: 0
            color: hover.hovered && !button.isLoading ? AppPalette.functionalBtnPrimaryBgHoverOrange300
                                                      : AppPalette.functionalBtnPrimaryBgDefaultOrange400
        }
        GradientStop {
            position: 1
            color: hover.hovered && !button.isLoading ? AppPalette.functionalBtnPrimaryBgHoverOrange500
                                                      : AppPalette.functionalBtnPrimaryBgDefaultOrange600
        }
    }

    HoverHandler { id: hover; cursorShape: Qt.PointingHandCursor }

    Text {
        anchors.centerIn: parent
        visible: !button.isLoading
        text: button.title
        color: AppPalette.white
        font.pixelSize: 16
        font.weight: Font.DemiBold
    }
    BusyDots {
        objectName: "saveSpinner"
        anchors.centerIn: parent
        visible: button.isLoading
    }
    MouseArea {
        anchors.fill: parent
        enabled: !button.isLoading
        onClicked: button.clicked()
    }
    // The keyboard's way to the same button: Tab brings the focus here and Space presses it.
    FocusArea {
        id: keyArea
        objectName: "keyArea"
        z: -1
        enabled: !button.isLoading
        onClicked: button.clicked()
    }
}
