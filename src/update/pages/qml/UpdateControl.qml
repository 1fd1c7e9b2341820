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

    // Each control stands at the card's right-hand end; the state shows one of them.
    readonly property Item current: {
        switch (control.model.control) {
        case AboutModel.Control.CheckForUpdate: return checkButton
        case AboutModel.Control.UpdateNow: return updateRow
        case AboutModel.Control.Downloading: return downloadRow
        case AboutModel.Control.Restarting: return restartRow
        default: return failureColumn
        }
    }
    implicitWidth: current.implicitWidth
    implicitHeight: current.implicitHeight

    Item {
        id: stack
        anchors.fill: parent

        OutlineButton {
            id: checkButton
            objectName: "checkForUpdateButton"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            visible: control.current === checkButton
            text: qsTr("Check for Update")
            enabled: !control.model.isCheckingUpdate
            busy: control.model.isCheckingUpdate
            onClicked: control.model.checkForUpdate()
        }

        RowLayout {
            id: updateRow
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            visible: control.current === updateRow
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
                focusPolicy: Qt.TabFocus
                FocusRing {
                    shown: updateNow.visualFocus
                    radius: height / 2
                }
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
            id: downloadRow
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            visible: control.current === downloadRow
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
                focusPolicy: Qt.TabFocus
                FocusRing {
                    shown: cancelDownload.visualFocus
                    radius: height / 2
                }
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
            id: restartRow
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            visible: control.current === restartRow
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
            id: failureColumn
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            visible: control.current === failureColumn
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
