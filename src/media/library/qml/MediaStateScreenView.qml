import QtQuick
import QtQuick.Layouts
import Korvel.Dashboard

// One state screen of the media page: a symbol, a title, a message and an optional button,
// centred in the content area with some room below.
Item {
    id: screen

    required property string symbol
    required property string title
    required property string message
    property string buttonTitle
    // The "Access Needed" screen's message is larger and brighter.
    property bool emphasised: false

    signal buttonClicked()

    ColumnLayout {
        anchors.centerIn: parent
        anchors.verticalCenterOffset: -30
        spacing: 14

        // A new icon for each symbol: a canvas that changes its picture while hidden, or while the
        // new picture loads, can keep showing the old one.
        Item {
            Layout.alignment: Qt.AlignHCenter
            implicitWidth: 52
            implicitHeight: 52

            Repeater {
                model: screen.visible && screen.symbol !== "" ? [screen.symbol] : []

                TemplateIcon {
                    required property string modelData
                    objectName: "stateSymbol"
                    source: modelData + ".svg"
                    color: AppPalette.stateSymbolGrey
                    size: 52
                }
            }
        }

        Text {
            objectName: "stateTitle"
            Layout.alignment: Qt.AlignHCenter
            text: screen.title
            color: AppPalette.stateTitleGrey
            font.pixelSize: 22
            font.weight: Font.DemiBold
        }

        Text {
            objectName: "stateMessage"
            Layout.alignment: Qt.AlignHCenter
            Layout.maximumWidth: screen.emphasised ? 440 : 360
            text: screen.message
            textFormat: Text.PlainText
            color: screen.emphasised ? AppPalette.stateEmphasisGrey : AppPalette.stateSymbolGrey
            font.pixelSize: screen.emphasised ? 14 : 13
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }

        CapsuleButton {
            objectName: "stateButton"
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 4
            visible: screen.buttonTitle !== ""
            text: screen.buttonTitle
            fontPixelSize: 13
            verticalPadding: 6
            fill: GradientFill {
                startColor: AppPalette.functionalBtnPrimaryBgDefaultOrange400
                endColor: AppPalette.functionalBtnPrimaryBgDefaultOrange600
                start: Qt.point(0.5, 0)
                end: Qt.point(0.5, 1)
            }
            onClicked: screen.buttonClicked()
        }
    }
}
