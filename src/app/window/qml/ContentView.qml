import QtQuick
import Korvel.Account
import Korvel.Dashboard
import Korvel.Update
import Korvel.Window
import Korvel.Ui

// The root view: the dashboard or the sign-in screen, and the layers above them. Which layer shows
// is decided by the model; this file only draws it and forwards the buttons.
Item {
    id: root

    required property ContentViewModel model

    implicitWidth: base.implicitWidth
    implicitHeight: base.implicitHeight

    WarningGradient {
        id: warningGradient
    }

    Loader {
        id: base
        objectName: "base"
        anchors.fill: parent
        sourceComponent: root.model.isAuthenticated ? dashboard : signIn
    }

    Component {
        id: dashboard
        MainDashboardView {
            services: root.model.dashboardServices
            worldTimeManager: root.model.session ? root.model.session.worldTimeManager : null
            syncManager: root.model.session ? root.model.session.syncManager : null
            feedbackDraft: root.model.session ? root.model.session.feedbackDraft : null
        }
    }

    Component {
        id: signIn
        LoginView {
            services: root.model.accountServices
            restoringSession: root.model.isRestoringSession
            appIcon: root.model.dashboardServices ? root.model.dashboardServices.appIcon : ""
        }
    }

    OverlayLayer {
        objectName: "pairingFailedLayer"
        anchors.fill: parent
        z: 300
        shown: root.model.showsPairingFailed

        PairingFailedDialog {
            anchors.fill: parent
            warningGradient: warningGradient
            onClose: root.model.closePairingFailed()
            onRetry: root.model.retryPairing()
        }
    }

    OverlayLayer {
        id: errorLayer
        objectName: "errorLayer"
        anchors.fill: parent
        z: 350
        shown: root.model.showsError

        // Keeps the text while the dialog fades out after its message was cleared.
        property string message
        Connections {
            target: root.model
            function onLayersChanged() {
                if (root.model.showsError)
                    errorLayer.message = root.model.errorMessage
            }
        }
        Component.onCompleted: message = root.model.errorMessage

        AppErrorDialog {
            anchors.fill: parent
            message: errorLayer.message
            warningGradient: warningGradient
            onClose: root.model.closeError()
        }
    }

    OverlayLayer {
        id: forceUpdateLayer
        objectName: "forceUpdateLayer"
        anchors.fill: parent
        z: 400
        scales: false
        shown: root.model.showsForceUpdate

        ForceUpdateView {
            anchors.fill: parent
            services: root.model.dashboardServices ? root.model.dashboardServices.updatePages : null
            requiredVersion: root.model.forceUpdateVersion
        }
    }
}
