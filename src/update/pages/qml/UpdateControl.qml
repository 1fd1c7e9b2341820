import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Layouts
import QtQuick.Templates as T
import Korvel.Ui
import Korvel.Update

// The right-hand end of the About page's version card, chosen by the update's state.
Item {
    id: control

    required property AboutModel model

    implicitWidth: stack.implicitWidth
    implicitHeight: stack.implicitHeight

    StackLayout {
        id: stack
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        currentIndex: {
            switch (control.model.controlName) {
            case "checkForUpdate": return 0
            case "updateNow": return 1
            case "downloading": return 2
            case "restarting": return 3
            default: return 4
            }
        }
        implicitWidth: children[currentIndex] ? children[currentIndex].implicitWidth : 0
        implicitHeight: children[currentIndex] ? children[currentIndex].implicitHeight : 0

        OutlineButton {
            objectName: "checkForUpdateButton"
            text: qsTr("Check for Update")
            enabled: !control.model.isCheckingUpdate
            busy: control.model.isCheckingUpdate
            onClicked: control.model.checkForUpdate()
        }

        RowLayout {
            spacing: 12
            Text {
                text: qsTr("New version available")
                color: AppPalette.white
                font.pixelSize: 13
                font.weight: Font.Medium
            }
            T.AbstractButton {
                id: updateNow
                objectName: "updateNowButton"
                focusPolicy: Qt.NoFocus
                implicitHeight: 38
                implicitWidth: updateNowLabel.implicitWidth + 36
                background: Rectangle {
                    radius: height / 2
                    color: AppPalette.white
                    opacity: updateNow.pressed ? 0.8 : 0.94
                }
                contentItem: Text {
                    id: updateNowLabel
                    text: qsTr("Update Now")
                    color: AppPalette.updateNowText
                    font.pixelSize: 14
                    font.weight: Font.DemiBold
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
                onClicked: control.model.downloadAndInstall()
            }
        }

        RowLayout {
            spacing: 8
            Basic.BusyIndicator {
                running: visible
                scale: 0.75
                implicitWidth: 28
                implicitHeight: 28
                palette.dark: AppPalette.white
            }
            Text {
                objectName: "progressText"
                text: control.model.progressText
                color: AppPalette.white
                font.pixelSize: 13
                font.weight: Font.Medium
            }
            T.AbstractButton {
                id: cancelDownload
                objectName: "cancelDownloadButton"
                focusPolicy: Qt.NoFocus
                implicitWidth: 22
                implicitHeight: 22
                hoverEnabled: true
                Basic.ToolTip.visible: hovered
                Basic.ToolTip.text: qsTr("Cancel download")
                contentItem: Rectangle {
                    radius: 11
                    color: AppPalette.white
                    opacity: 0.75
                    Text {
                        anchors.centerIn: parent
                        text: "\u2715"
                        color: AppPalette.functionalBtnPrimaryBgDefaultOrange600
                        font.pixelSize: 11
                        font.bold: true
                    }
                }
                onClicked: control.model.cancelDownload()
            }
        }

        RowLayout {
            spacing: 8
            Basic.BusyIndicator {
                running: visible
                scale: 0.75
                implicitWidth: 28
                implicitHeight: 28
                palette.dark: AppPalette.white
            }
            Text {
                text: qsTr("Restarting…")
                color: AppPalette.white
                font.pixelSize: 13
                font.weight: Font.Medium
            }
        }

        ColumnLayout {
            spacing: 6
            Text {
                objectName: "failureText"
                Layout.alignment: Qt.AlignRight
                Layout.maximumWidth: 240
                text: control.model.failureText
                textFormat: Text.PlainText
                color: AppPalette.white
                opacity: 0.85
                font.pixelSize: 11
                horizontalAlignment: Text.AlignRight
                wrapMode: Text.Wrap
                maximumLineCount: 3
                elide: Text.ElideRight
            }
            OutlineButton {
                objectName: "retryButton"
                Layout.alignment: Qt.AlignRight
                text: qsTr("Retry")
                onClicked: control.model.downloadAndInstall()
            }
        }
    }
}
