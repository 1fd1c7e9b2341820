import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Layouts
import QtQuick.Templates as T
import QtQuick.Window
import Korvel.Feedback
import Korvel.Ui
import Korvel.Update

// The screen that covers the window while the server requires a newer Korvel. ForceUpdateModel
// decides what shows; this file lays it out. It has the keyboard while it shows, as a dialog does:
// Tab goes round its own buttons and links, and no key reaches the window beneath. Without a
// default button, Return and Space press only the button that has the focus.
DialogFrame {
    id: screen

    required property UpdatePageServices services
    property string requiredVersion
    readonly property ForceUpdateModel model: forceModel

    Rectangle {
        anchors.fill: parent
        color: AppPalette.forceUpdateBackground
    }

    // A view beneath may still hand the keyboard to a control of its own as it is built (the
    // sign-in screen gives its first field the focus); while the screen shows, it takes it back. A
    // notice drawn over the screen (a browser that would not open) keeps the keyboard it took.
    Connections {
        target: screen.Window.window
        enabled: screen.live
        function onActiveFocusItemChanged() {
            const focused = screen.Window.activeFocusItem
            for (let item = focused; item; item = item.parent) {
                if (item === screen)
                    return
            }
            if (focused && !screen.isCoveredBy(focused))
                screen.takeFocus()
        }
    }

    ForceUpdateModel {
        id: forceModel
        services: screen.services
        requiredVersion: screen.requiredVersion
    }

    GradientFill {
        id: buttonGradient
        startColor: AppPalette.functionalBtnPrimaryBgDefaultOrange400
        endColor: AppPalette.functionalBtnPrimaryBgDefaultOrange600
        start: Qt.point(0.5, 0)
        end: Qt.point(0.5, 1)
    }

    // Nothing below the screen can be used while it shows.
    MouseArea {
        anchors.fill: parent
        hoverEnabled: true
        acceptedButtons: Qt.AllButtons
        onWheel: (wheel) => wheel.accepted = true
    }

    ColumnLayout {
        anchors.centerIn: parent
        width: Math.min(parent.width - 80, 420)
        spacing: 22

        Text {
            Layout.alignment: Qt.AlignHCenter
            text: qsTr("Update Required")
            color: AppPalette.white
            font.pixelSize: 22
            font.bold: true
        }

        Text {
            objectName: "message"
            Layout.fillWidth: true
            text: forceModel.message
            textFormat: Text.PlainText
            color: AppPalette.white
            opacity: 0.8
            font.pixelSize: 14
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }

        Rectangle {
            objectName: "releaseNotes"
            visible: forceModel.showsReleaseNotes
            Layout.alignment: Qt.AlignHCenter
            Layout.preferredWidth: 420
            Layout.preferredHeight: Math.min(140, notes.implicitHeight + 28)
            radius: 10
            color: AppPalette.grey16

            Flickable {
                id: notesScroll
                anchors.fill: parent
                anchors.margins: 14
                clip: true
                contentWidth: width
                contentHeight: notes.implicitHeight
                boundsBehavior: Flickable.StopAtBounds
                Basic.ScrollBar.vertical: Basic.ScrollBar {
                    policy: notesScroll.contentHeight > notesScroll.height ? Basic.ScrollBar.AlwaysOn : Basic.ScrollBar.AsNeeded
                }

                Text {
                    id: notes
                    width: notesScroll.width
                    text: forceModel.releaseNotes
                    textFormat: Text.PlainText
                    color: AppPalette.white
                    opacity: 0.75
                    font.pixelSize: 12
                    wrapMode: Text.Wrap
                }
            }
        }

        Item {
            objectName: "actionArea"
            Layout.fillWidth: true
            // 64 high; a failure's text and Retry take more and push the links down.
            Layout.preferredHeight: Math.max(64, failureColumn.visible ? failureColumn.implicitHeight : 0)

            CapsuleButton {
                objectName: "updateNowButton"
                anchors.centerIn: parent
                visible: forceModel.action === ForceUpdateModel.Action.UpdateNow
                width: 220
                height: 42
                text: qsTr("Update Now")
                fill: buttonGradient
                onClicked: forceModel.downloadAndInstall()
            }

            ColumnLayout {
                anchors.centerIn: parent
                visible: forceModel.action === ForceUpdateModel.Action.Downloading
                spacing: 10
                Basic.ProgressBar {
                    objectName: "progressBar"
                    Layout.preferredWidth: 280
                    Layout.alignment: Qt.AlignHCenter
                    from: 0
                    to: 1
                    value: forceModel.progress
                    palette.dark: AppPalette.functionalBtnPrimaryBgDefaultOrange400
                }
                Text {
                    objectName: "progressText"
                    Layout.alignment: Qt.AlignHCenter
                    text: forceModel.progressText
                    color: AppPalette.white
                    font.pixelSize: 13
                    font.weight: Font.Medium
                }
            }

            ColumnLayout {
                id: failureColumn
                anchors.centerIn: parent
                width: parent.width
                visible: forceModel.action === ForceUpdateModel.Action.Retry
                spacing: 10
                Text {
                    objectName: "failureText"
                    Layout.fillWidth: true
                    Layout.maximumWidth: 420
                    text: forceModel.failureText
                    textFormat: Text.PlainText
                    color: AppPalette.errorRed
                    font.pixelSize: 12
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    maximumLineCount: 3
                    elide: Text.ElideRight
                }
                CapsuleButton {
                    objectName: "retryButton"
                    Layout.alignment: Qt.AlignHCenter
                    Layout.preferredWidth: 220
                    Layout.preferredHeight: 42
                    text: qsTr("Retry")
                    fill: buttonGradient
                    onClicked: forceModel.downloadAndInstall()
                }
            }

            Text {
                objectName: "noNewerReleaseText"
                anchors.centerIn: parent
                width: parent.width
                visible: forceModel.action === ForceUpdateModel.Action.NoNewerRelease
                text: forceModel.noNewerReleaseText
                textFormat: Text.PlainText
                color: AppPalette.white
                opacity: 0.8
                font.pixelSize: 13
                font.weight: Font.Medium
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                maximumLineCount: 3
                elide: Text.ElideRight
            }

            RowLayout {
                anchors.centerIn: parent
                visible: forceModel.action === ForceUpdateModel.Action.Restarting
                spacing: 8
                Basic.BusyIndicator {
                    running: visible
                    implicitWidth: 28
                    implicitHeight: 28
                    scale: 0.75
                    palette.dark: AppPalette.white
                }
                Text {
                    text: qsTr("Restarting…")
                    color: AppPalette.white
                    font.pixelSize: 13
                    font.weight: Font.Medium
                }
            }
        }

        RowLayout {
            objectName: "linkRow"
            Layout.alignment: Qt.AlignHCenter
            visible: forceModel.showsLinkRow
            spacing: 24

            LinkButton {
                objectName: "downloadInstallerLink"
                visible: forceModel.showsDownloadInstaller
                text: qsTr("Download Installer")
                onClicked: forceModel.downloadInstaller()
            }
            LinkButton {
                objectName: "sendFeedbackLink"
                visible: forceModel.showsSendFeedback
                text: qsTr("Send Feedback")
                onClicked: forceModel.openFeedback()
            }
            LinkButton {
                objectName: "quitLink"
                text: qsTr("Quit")
                onClicked: forceModel.quit()
            }
        }
    }

    // The feedback sheet: 760 × 620 over the dimmed screen; Close or Escape puts it away, the
    // draft stays with the screen. Tab stays on the sheet while it shows.
    DialogFrame {
        objectName: "feedbackSheet"
        anchors.fill: parent
        visible: forceModel.showFeedback
        z: 10
        cancelButton: closeFeedbackButton

        DialogBackdrop {
            anchors.fill: parent
        }

        Rectangle {
            anchors.centerIn: parent
            width: Math.min(760, parent.width)
            height: Math.min(620, parent.height)
            color: AppPalette.forceUpdateBackground

            ColumnLayout {
                anchors.fill: parent
                spacing: 0

                RowLayout {
                    Layout.fillWidth: true
                    Layout.margins: 12
                    Item {
                        Layout.fillWidth: true
                    }
                    CapsuleButton {
                        id: closeFeedbackButton
                        objectName: "closeFeedbackButton"
                        text: qsTr("Close")
                        fillColor: AppPalette.dialogSecondaryButtonGrey
                        fontPixelSize: 13
                        onClicked: forceModel.closeFeedback()
                    }
                }

                Loader {
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    active: forceModel.showFeedback
                    sourceComponent: FeedbackDashboardView {
                        draft: forceModel.feedbackDraft
                        hidManager: screen.services ? screen.services.hidManager : null
                    }
                }
            }
        }
    }
}
