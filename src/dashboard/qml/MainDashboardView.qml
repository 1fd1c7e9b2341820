import QtQuick
import QtQuick.Layouts
import Korvel.Dashboard
import Korvel.PageKit
import Korvel.Account
import Korvel.Feedback
import Korvel.Media
import Korvel.Update
import Korvel.WorldTime
import Korvel.Ui
import Korvel.Firmware

// The signed-in dashboard: the staging banner above the sidebar column and the page of the
// selected item, and the dashboard's dialogs and sheets over them. What is shown and what a click
// does are decided by MainDashboardModel; this file lays it out.
Item {
    id: view

    required property DashboardServices services
    // The signed-in user's objects, from the application's session, for the pages.
    required property WorldTimeManager worldTimeManager
    required property DeviceSyncManager syncManager
    required property FeedbackDraft feedbackDraft
    readonly property MainDashboardModel model: dashboardModel

    implicitWidth: 1200
    implicitHeight: 620

    MainDashboardModel {
        id: dashboardModel
        services: view.services
    }

    // The media page's reports: a write that reached the device, and the end of the banner's
    // fly-out, which may come after the user left the page.
    Connections {
        target: view.services ? view.services.mediaPage : null
        function onMediaAdded() { dashboardModel.mediaAdded() }
        function onSyncAnimationDone() { dashboardModel.syncAnimationDone() }
    }

    Component.onCompleted: dashboardModel.appear()
    Component.onDestruction: dashboardModel.disappear()

    Rectangle {
        anchors.fill: parent
        color: AppPalette.functionalColorBgBody
    }

    // The window's content builds the dashboard with the application's objects; without them there
    // is nothing to show but the background.
    Loader {
        objectName: "body"
        anchors.fill: parent
        active: view.services !== null
        sourceComponent: body
    }

    Component {
        id: body

        Item {
            ColumnLayout {
                anchors.fill: parent
                spacing: 0

                StagingBanner {
                    Layout.fillWidth: true
                }

                RowLayout {
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    spacing: 0

                    Rectangle {
                        objectName: "sidebarColumn"
                        Layout.preferredWidth: 255
                        Layout.minimumWidth: 255
                        Layout.maximumWidth: 255
                        Layout.fillHeight: true
                        color: AppPalette.sidebarBackground

                        Sidebar {
                            anchors.fill: parent
                            anchors.leftMargin: 24
                            anchors.rightMargin: 24
                            anchors.topMargin: 16
                            anchors.bottomMargin: 16
                            model: dashboardModel
                            appIcon: view.services.appIcon
                        }
                    }

                    Loader {
                        id: page
                        objectName: "page"
                        Layout.fillWidth: true
                        Layout.fillHeight: true
                        sourceComponent: {
                            switch (dashboardModel.pageKind) {
                            case PageKind.Media: return mediaPage
                            case PageKind.Theme: return themePage
                            case PageKind.Firmware: return firmwarePage
                            case PageKind.Feedback: return feedbackPage
                            case PageKind.About: return aboutPage
                            default: return worldTimePage
                            }
                        }
                    }
                }
            }

            Component {
                id: worldTimePage
                WorldTimeView {
                    worldTimeManager: view.worldTimeManager
                    hidManager: view.services.hidManager
                }
            }

            // One page for Photos, Videos and Background: a new item reloads it in place.
            Component {
                id: mediaPage
                MediaBrowserView {
                    item: dashboardModel.selected
                    isEditing: dashboardModel.isMediaEditing
                    onIsEditingChanged: dashboardModel.isMediaEditing = isEditing
                    syncDoneCardAnchorFrame: dashboardModel.syncDoneCardAnchorFrame
                    usbManager: view.services.usbManager
                    syncManager: view.syncManager
                    storageAccess: view.services.storageAccess
                    services: view.services.mediaPage
                    dashboard: dashboardModel.pageHost
                    onShowSystemLibraryTip: dashboardModel.showLibraryTip()
                }
            }

            Component {
                id: themePage
                ThemeView {
                    hidManager: view.services.hidManager
                }
            }

            Component {
                id: firmwarePage
                FirmwareDashboardView {
                    services: view.services.firmwarePage
                    dashboard: dashboardModel.pageHost
                }
            }

            Component {
                id: feedbackPage
                FeedbackDashboardView {
                    draft: view.feedbackDraft
                    hidManager: view.services.hidManager
                }
            }

            Component {
                id: aboutPage
                AboutView {
                    services: view.services.updatePages
                }
            }

            WarningGradient {
                id: signOutGradient
            }

            GradientFill {
                id: storageWarningGradient
                startColor: AppPalette.functionalBtnPrimaryBgDefaultOrange400
                endColor: AppPalette.functionalBtnPrimaryBgDefaultOrange600
                start: Qt.point(0.5, 0)
                end: Qt.point(0.5, 1)
            }

            OverlayLayer {
                objectName: "logoutConfirmLayer"
                anchors.fill: parent
                z: 200
                shown: dashboardModel.showLogoutConfirm

                dialog: Component {
                    LogoutConfirmDialog {
                        anchors.fill: parent
                        warningGradient: signOutGradient
                        onCancel: dashboardModel.cancelSignOut()
                        onConfirm: dashboardModel.confirmSignOut()
                    }
                }
            }

            OverlayLayer {
                objectName: "accountDialogLayer"
                anchors.fill: parent
                z: 200
                shown: dashboardModel.showAccountDialog

                dialog: Component {
                    AccountDialog {
                        anchors.fill: parent
                        services: view.services.accountServices
                        onDismiss: dashboardModel.dismissAccountDialog()
                        onForgotPassword: dashboardModel.forgotPasswordFromAccountDialog()
                    }
                }
            }

            DashboardSheet {
                objectName: "forgotPasswordSheet"
                anchors.fill: parent
                z: 200
                shown: dashboardModel.showForgotPassword
                onDismiss: dashboardModel.showForgotPassword = false

                content: Component {
                    ForgotPasswordView {
                        services: view.services.accountServices
                        appIcon: view.services.appIcon
                        onDismiss: dashboardModel.showForgotPassword = false
                    }
                }
            }

            DashboardSheet {
                objectName: "systemLibraryTipSheet"
                anchors.fill: parent
                z: 200
                shown: dashboardModel.showSystemLibraryTip
                onDismiss: dashboardModel.showSystemLibraryTip = false

                content: Component {
                    SystemLibraryTipView {
                        steps: dashboardModel.systemLibraryTipSteps
                        onDismiss: dashboardModel.showSystemLibraryTip = false
                        onOpenPhotos: dashboardModel.openPhotosFolder()
                    }
                }
            }

            OverlayLayer {
                objectName: "storageModeWarningLayer"
                anchors.fill: parent
                z: 200
                shown: dashboardModel.showStorageModeWarning

                dialog: Component {
                    StorageModeWarningDialog {
                        anchors.fill: parent
                        confirmGradient: storageWarningGradient
                        onDismiss: dashboardModel.dismissStorageModeWarning()
                    }
                }
            }
        }
    }
}
