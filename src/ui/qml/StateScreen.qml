import QtQuick
import QtQuick.Layouts

// A page's whole-page state (nothing there yet, no device, no access, a failure): a symbol, a
// title, a message and, when buttonTitle is set, one button, centred in the page with some room
// below. Which state shows and what it says is the page's view model's decision.
Item {
    id: screen

    // The symbol's picture (none when empty): a template drawn in the state grey, or the picture's
    // own colours when symbolTinted is false.
    property url symbol
    property bool symbolTinted: true
    required property string title
    required property string message
    property string buttonTitle
    // A message that asks something of the user (the media page's "Access Needed") is larger and
    // brighter.
    property bool emphasised: false
    property int messagePixelSize: emphasised ? 14 : 13
    property real messageMaximumWidth: emphasised ? 440 : 360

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
                model: screen.visible && screen.symbolTinted && screen.symbol.toString() !== "" ? [screen.symbol] : []

                TemplateIcon {
                    required property url modelData
                    objectName: "stateSymbol"
                    source: modelData
                    color: AppPalette.stateSymbolGrey
                    size: 52
                }
            }

            Repeater {
                model: screen.visible && !screen.symbolTinted && screen.symbol.toString() !== "" ? [screen.symbol] : []

                RoundedImage {
                    required property url modelData
                    objectName: "stateSymbol"
                    source: modelData
                    width: 52
                    height: 52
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
            Layout.maximumWidth: screen.messageMaximumWidth
            text: screen.message
            textFormat: Text.PlainText
            color: screen.emphasised ? AppPalette.stateEmphasisGrey : AppPalette.stateSymbolGrey
            font.pixelSize: screen.messagePixelSize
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
