import QtQuick
import QtQuick.Layouts
import QtQuick.Window
import Korvel.PageKit
import Korvel.Ui
import Korvel.Firmware

// The Device page: layout and bindings over FirmwareDashboardModel, which decides everything.
Rectangle {
    id: view

    required property FirmwarePageServices services
    required property PageHost dashboard
    readonly property alias model: pageModel

    color: AppPalette.functionalColorBgBody

    FirmwareDashboardModel {
        id: pageModel
        services: view.services
        dashboard: view.dashboard
    }

    // The page's control that last had the keyboard. Covering the page takes the keyboard from it
    // before a dialog can note where it was; uncovered, the page gives it back there, unless the
    // keyboard has gone on elsewhere meanwhile.
    property Item keyItem: null

    function holds(outer, inner) {
        for (let item = inner; item; item = item.parent) {
            if (item === outer)
                return true
        }
        return false
    }

    function giveBackKeys() {
        const current = view.Window.activeFocusItem
        if (!pageContent.enabled || !keyItem || !keyItem.visible || !keyItem.enabled)
            return
        if (current && !holds(current, pageContent))
            return
        keyItem.forceActiveFocus(Qt.TabFocusReason)
    }

    Connections {
        target: view.Window.window
        function onActiveFocusItemChanged() {
            const item = view.Window.activeFocusItem
            if (pageContent.enabled && view.holds(pageContent, item))
                view.keyItem = item
        }
    }

    ColumnLayout {
        id: pageContent
        objectName: "pageContent"
        anchors.fill: parent
        anchors.margins: 28
        spacing: 18
        // Beneath an overlay the page takes neither clicks nor keys.
        enabled: !pageModel.isPageCovered
        onEnabledChanged: if (enabled) Qt.callLater(view.giveBackKeys)

        Text {
            Layout.minimumHeight: 32
            text: qsTr("Device Management")
            color: AppPalette.white
            font.pixelSize: 24
            font.weight: Font.DemiBold
            verticalAlignment: Text.AlignVCenter
        }

        ColumnLayout {
            objectName: "deviceContent"
            visible: pageModel.showsDeviceContent
            Layout.fillWidth: true
            spacing: 12

            GradientShape {
                objectName: "firmwareCard"
                Layout.fillWidth: true
                Layout.preferredHeight: cardRow.implicitHeight + 40
                radius: 12
                fill: GradientFill {
                    startColor: AppPalette.functionalBtnPrimaryBgDefaultOrange400
                    endColor: AppPalette.functionalColorTextPinkPrimary
                    start: Qt.point(0, 0.5)
                    end: Qt.point(1, 0.5)
                }

                RowLayout {
                    id: cardRow
                    anchors.fill: parent
                    anchors.leftMargin: 22
                    anchors.rightMargin: 22
                    anchors.topMargin: 20
                    anchors.bottomMargin: 20
                    spacing: 20

                    ChipIcon {
                        Layout.preferredWidth: 40
                        Layout.preferredHeight: 40
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 4
                        Text {
                            text: qsTr("Firmware Version")
                            color: AppPalette.firmwareCardLabel
                            font.pixelSize: 11
                            font.weight: Font.DemiBold
                        }
                        Text {
                            objectName: "firmwareVersion"
                            Layout.fillWidth: true
                            text: pageModel.firmwareVersionText
                            textFormat: Text.PlainText
                            color: AppPalette.white
                            font.pixelSize: 52
                            font.bold: true
                            maximumLineCount: 1
                            fontSizeMode: Text.HorizontalFit
                            minimumPixelSize: 31
                        }
                    }
                    Text {
                        visible: pageModel.offersUpdate
                        text: qsTr("New version available")
                        color: AppPalette.white
                        font.pixelSize: 13
                        font.weight: Font.Medium
                    }
                    FirmwareButton {
                        objectName: "updateNowButton"
                        visible: pageModel.offersUpdate
                        filled: true
                        text: qsTr("Update Now")
                        onClicked: pageModel.updateNow()
                    }
                    FirmwareButton {
                        objectName: "checkForUpdateButton"
                        visible: !pageModel.offersUpdate
                        busy: pageModel.isCheckingUpdate
                        enabled: !pageModel.isCheckingUpdate
                        text: qsTr("Check for Update")
                        onClicked: pageModel.checkForFirmwareUpdate()
                    }
                }
            }

            Rectangle {
                objectName: "recoveryRow"
                Layout.fillWidth: true
                Layout.preferredHeight: recoveryRow.implicitHeight + 56
                radius: 12
                color: AppPalette.functionalInputBgDefaultLight

                RowLayout {
                    id: recoveryRow
                    anchors.fill: parent
                    anchors.leftMargin: 22
                    anchors.rightMargin: 22
                    spacing: 16

                    RecoveryArrowsIcon {
                        Layout.preferredWidth: 36
                        Layout.preferredHeight: 36
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 3
                        Text {
                            text: qsTr("Recovery")
                            color: AppPalette.white
                            font.pixelSize: 15
                            font.bold: true
                        }
                        Text {
                            Layout.fillWidth: true
                            text: qsTr("Switch device to recovery mode for firmware recovery.")
                            color: AppPalette.firmwareRowSubtitle
                            font.pixelSize: 12
                            maximumLineCount: 2
                            wrapMode: Text.Wrap
                            elide: Text.ElideRight
                        }
                    }
                    ChevronIcon {}
                }

                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: pageModel.openRecovery()
                }
                FocusArea {
                    objectName: "recoveryKeyArea"
                    z: -1
                    ringRadius: 12
                    onClicked: pageModel.openRecovery()
                }
            }
        }

        ColumnLayout {
            objectName: "noDevice"
            visible: !pageModel.showsDeviceContent
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.bottomMargin: 60
            spacing: 14

            Item { Layout.fillHeight: true }
            NoDeviceIcon {
                Layout.alignment: Qt.AlignHCenter
            }
            Text {
                Layout.alignment: Qt.AlignHCenter
                text: "No Device"
                color: AppPalette.firmwareNoDeviceTitle
                font.pixelSize: 22
                font.weight: Font.DemiBold
            }
            Text {
                Layout.fillWidth: true
                text: "Connect the ombrix device to view firmware information."
                color: AppPalette.firmwareNoDeviceMessage
                font.pixelSize: 15
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
            }
            Item { Layout.fillHeight: true }
        }

        Item {
            visible: pageModel.showsDeviceContent
            Layout.fillHeight: true
        }

        Text {
            objectName: "appVersion"
            Layout.fillWidth: true
            text: pageModel.appVersionText
            color: AppPalette.white
            font.pixelSize: 12
            horizontalAlignment: Text.AlignHCenter
        }
    }

    // The overlays, each later one above the earlier ones.
    FadeLayer {
        objectName: "updateProgressLayer"
        anchors.fill: parent
        shown: pageModel.firmwareUpdateProgress !== undefined
        card: FirmwareUpdateProgressCard {
            fraction: pageModel.progressFraction
            percentText: pageModel.progressPercentText
            title: pageModel.progressTitle
        }
    }

    OverlayLayer {
        objectName: "updateDialogLayer"
        anchors.fill: parent
        shown: pageModel.updateDialog !== FirmwareDashboardModel.UpdateDialog.None
        dialog: {
            switch (pageModel.updateDialog) {
            case FirmwareDashboardModel.UpdateDialog.UpToDate: return upToDateDialog
            case FirmwareDashboardModel.UpdateDialog.UpdateAvailable: return updateAvailableDialog
            case FirmwareDashboardModel.UpdateDialog.UpdateSuccess: return updateSuccessDialog
            case FirmwareDashboardModel.UpdateDialog.UpdateFailed: return updateFailedDialog
            case FirmwareDashboardModel.UpdateDialog.ValidationFailed: return validationFailedDialog
            case FirmwareDashboardModel.UpdateDialog.Error: return checkFailedDialog
            case FirmwareDashboardModel.UpdateDialog.DualModeSuccess: return dualModeSuccessDialog
            case FirmwareDashboardModel.UpdateDialog.DualModeFailed: return updateErrorDialog
            default: return null
            }
        }
    }

    OverlayLayer {
        objectName: "recoveryConfirmLayer"
        anchors.fill: parent
        shown: pageModel.showRecoveryConfirm
        dialog: RecoveryConfirmDialog {
            onCancel: pageModel.cancelRecovery()
            onConfirm: pageModel.confirmRecovery()
        }
    }

    FadeLayer {
        objectName: "recoveryProgressLayer"
        anchors.fill: parent
        shown: pageModel.recoveryProgress !== undefined
        card: RecoveryProgressCard {
            fraction: pageModel.recoveryFraction
            percentText: pageModel.recoveryPercentText
            title: pageModel.recoveryTitle
        }
    }

    OverlayLayer {
        objectName: "recoveryResultLayer"
        anchors.fill: parent
        shown: pageModel.recoveryResult !== FirmwareDashboardModel.RecoveryResult.None
        dialog: {
            if (pageModel.recoveryResult === FirmwareDashboardModel.RecoveryResult.Failure)
                return recoveryErrorDialog
            return pageModel.isDualModeRecovery ? recoveryNoticeDialog : formatSuccessDialog
        }
    }

    OverlayLayer {
        objectName: "postFormatRetryLayer"
        anchors.fill: parent
        shown: pageModel.postFormatRetryMessage !== undefined
        dialog: PostFormatRetryDialog {
            message: pageModel.postFormatRetryMessage === undefined ? "" : pageModel.postFormatRetryMessage
            onGiveUp: pageModel.resolvePostFormatRetry(false)
            onRetry: pageModel.resolvePostFormatRetry(true)
        }
    }

    Component {
        id: upToDateDialog
        FirmwareUpToDateDialog { onDismiss: pageModel.dismissUpdateDialog() }
    }
    Component {
        id: updateAvailableDialog
        FirmwareUpdateAvailableDialog {
            latestVersion: pageModel.updateDialogVersion
            onCancel: pageModel.dismissUpdateDialog()
            onUpdate: pageModel.acceptUpdateAvailable()
        }
    }
    Component {
        id: updateSuccessDialog
        FirmwareUpdateSuccessDialog {}
    }
    Component {
        id: updateFailedDialog
        FirmwareUpdateFailedDialog { onClose: pageModel.dismissUpdateDialog() }
    }
    Component {
        id: validationFailedDialog
        FirmwareValidationFailedDialog {
            message: pageModel.updateDialogMessage
            onDismiss: pageModel.dismissUpdateDialog()
        }
    }
    Component {
        id: checkFailedDialog
        FirmwareCheckFailedDialog {
            message: pageModel.updateDialogMessage
            onDismiss: pageModel.dismissUpdateDialog()
        }
    }
    Component {
        id: dualModeSuccessDialog
        NoticeDialog {
            // Already translated by the page model; a missing table entry shows it unchanged.
            message: pageModel.updateDialogMessage
            onConfirm: pageModel.dismissUpdateDialog()
        }
    }
    Component {
        id: updateErrorDialog
        FirmwareErrorDialog {
            message: pageModel.updateDialogMessage
            hint: pageModel.updateErrorHint
            onClose: pageModel.closeUpdateFailure()
        }
    }
    Component {
        id: recoveryNoticeDialog
        NoticeDialog {
            message: QT_TRANSLATE_NOOP("NoticeDialog", "Format complete. Device storage has been reset.")
            onConfirm: pageModel.closeRecoveryResult()
        }
    }
    Component {
        id: formatSuccessDialog
        FormatSuccessDialog {}
    }
    Component {
        id: recoveryErrorDialog
        FirmwareErrorDialog {
            message: pageModel.recoveryResultMessage
            hint: pageModel.recoveryErrorHint
            onClose: pageModel.closeRecoveryResult()
        }
    }
}
