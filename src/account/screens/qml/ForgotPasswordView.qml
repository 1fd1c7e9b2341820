import QtQuick
import QtQuick.Layouts
import Korvel.Ui
import Korvel.Account

// The password-reset sheet: the e-mail step, the code step and the success step. Every showing
// starts afresh at the e-mail step; the ForgotPasswordController decides everything it shows.
// Only the step on screen takes the keyboard: each step change puts the focus on its first field
// (the success step: on its one button), and the controls of the other steps can neither hold the
// focus nor take a key. Tab moves through the step's fields, buttons and links; Return in a field
// sends the step (the code field: while its button is enabled), on a button or link presses it.
Rectangle {
    id: view
    objectName: "forgotPasswordView"

    required property AccountServices services
    property url appIcon
    readonly property ForgotPasswordController controller: reset
    readonly property int shownStep: reset.step

    signal dismiss()

    width: parent ? parent.width : implicitWidth
    implicitWidth: 480
    implicitHeight: banner.implicitHeight + column.implicitHeight + 104
    color: AppPalette.resetSheetBackground

    onShownStepChanged: view.focusStep()

    // Gives the focus to where the user goes on in the step shown, unless the sheet has been left.
    function focusStep() {
        if (!view.visible || !view.enabled)
            return
        if (reset.isCodeStep)
            codeInput.forceActiveFocus()
        else if (reset.isSuccessStep)
            successBackButton.takeFocus()
        else
            emailInput.forceActiveFocus()
    }

    ForgotPasswordController {
        id: reset
        services: view.services
    }

    GradientFill {
        id: accent
        startColor: AppPalette.resetAccentStart
        endColor: AppPalette.resetAccentEnd
        start: Qt.point(0, 0.5)
        end: Qt.point(1, 0.5)
    }

    StagingBanner {
        id: banner
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
    }

    ColumnLayout {
        id: column
        anchors.top: banner.bottom
        anchors.topMargin: 52
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 32

        ColumnLayout {
            Layout.alignment: Qt.AlignHCenter
            spacing: 12
            Image {
                Layout.alignment: Qt.AlignHCenter
                Layout.preferredWidth: 72
                Layout.preferredHeight: 72
                source: view.appIcon
                sourceSize: Qt.size(144, 144)
                smooth: true
                mipmap: true
            }
            Text {
                objectName: "resetTitle"
                Layout.alignment: Qt.AlignHCenter
                text: reset.title
                color: AppPalette.white
                font.pixelSize: 28
                font.bold: true
            }
            Text {
                objectName: "resetSubtitle"
                Layout.alignment: Qt.AlignHCenter
                Layout.maximumWidth: 420
                text: reset.subtitle
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
                color: AppPalette.resetSubtitle
                font.pixelSize: 14
            }
        }

        Rectangle {
            objectName: "resetCard"
            Layout.alignment: Qt.AlignHCenter
            Layout.preferredWidth: 420
            Layout.preferredHeight: steps.implicitHeight + 56
            radius: 16
            color: AppPalette.resetCard
            clip: true
            Behavior on Layout.preferredHeight {
                NumberAnimation { duration: 220; easing.type: Easing.InOutQuad }
            }

            ColumnLayout {
                id: steps
                x: 28
                y: 28
                width: parent.width - 56
                spacing: 16

                // The e-mail step.
                FieldBlock {
                    visible: reset.isEmailStep
                    enabled: reset.isEmailStep
                    label: qsTr("EMAIL ADDRESS")
                    FieldBox {
                        ringShown: emailInput.activeFocus
                        TextInput {
                            id: emailInput
                            objectName: "resetEmailInput"
                            Layout.fillWidth: true
                            text: reset.email
                            color: AppPalette.resetFieldText
                            font.pixelSize: 14
                            clip: true
                            selectByMouse: true
                            inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase
                            activeFocusOnTab: true
                            onTextEdited: reset.email = text
                            onAccepted: reset.submitEmail()
                            // Has the keyboard when the sheet shows.
                            focus: true
                            Text {
                                visible: emailInput.text.length === 0
                                text: "jane.doe@company.com"
                                textFormat: Text.PlainText
                                color: AppPalette.grey55
                                font.pixelSize: 14
                            }
                        }
                    }
                }

                // The code step.
                FieldBlock {
                    visible: reset.isCodeStep
                    enabled: reset.isCodeStep
                    label: qsTr("RESET CODE")
                    FieldBox {
                        ringShown: codeInput.activeFocus
                        TextInput {
                            id: codeInput
                            objectName: "resetCodeInput"
                            Layout.fillWidth: true
                            text: reset.code
                            color: AppPalette.resetFieldText
                            font.pixelSize: 14
                            clip: true
                            selectByMouse: true
                            activeFocusOnTab: true
                            onTextEdited: reset.code = text
                            onAccepted: reset.submitCode()
                            Text {
                                visible: codeInput.text.length === 0
                                text: qsTr("6-digit code")
                                color: AppPalette.grey55
                                font.pixelSize: 14
                            }
                        }
                    }
                }
                FieldBlock {
                    visible: reset.isCodeStep
                    enabled: reset.isCodeStep
                    label: qsTr("NEW PASSWORD")
                    FieldBox {
                        ringShown: newPasswordInput.fieldFocused
                        PasswordInput {
                            id: newPasswordInput
                            objectName: "resetNewPassword"
                            Layout.fillWidth: true
                            text: reset.newPassword
                            shown: reset.showPassword
                            placeholder: qsTr("New password")
                            textColor: AppPalette.resetFieldText
                            placeholderColor: AppPalette.grey55
                            eyeColor: AppPalette.resetEye
                            eyeSize: 16
                            onEdited: (text) => reset.newPassword = text
                            onToggleShown: reset.showPassword = !reset.showPassword
                            onAccepted: reset.submitNewPassword()
                        }
                    }
                }
                FieldBlock {
                    visible: reset.isCodeStep
                    enabled: reset.isCodeStep
                    label: qsTr("CONFIRM NEW PASSWORD")
                    FieldBox {
                        ringShown: confirmPasswordInput.fieldFocused
                        PasswordInput {
                            id: confirmPasswordInput
                            objectName: "resetConfirmPassword"
                            Layout.fillWidth: true
                            text: reset.confirmNewPassword
                            shown: reset.showConfirmPassword
                            placeholder: qsTr("Confirm new password")
                            textColor: AppPalette.resetFieldText
                            placeholderColor: AppPalette.grey55
                            eyeColor: AppPalette.resetEye
                            eyeSize: 16
                            onEdited: (text) => reset.confirmNewPassword = text
                            onToggleShown: reset.showConfirmPassword = !reset.showConfirmPassword
                            onAccepted: reset.submitNewPassword()
                        }
                    }
                    Text {
                        objectName: "resetMismatchHint"
                        visible: reset.passwordsMismatch
                        text: qsTr("Passwords do not match.")
                        color: AppPalette.resetHint
                        font.pixelSize: 12
                    }
                }

                // The success step.
                Rectangle {
                    objectName: "resetSuccessIcon"
                    visible: reset.isSuccessStep
                    Layout.alignment: Qt.AlignHCenter
                    Layout.bottomMargin: 4
                    Layout.preferredWidth: 72
                    Layout.preferredHeight: 72
                    radius: 36
                    color: AppPalette.clear
                    GradientShape {
                        anchors.fill: parent
                        fill: accent
                    }
                    SymbolIcon {
                        anchors.centerIn: parent
                        width: 32
                        height: 32
                        symbol: "checkmark"
                        weight: 2.6
                    }
                }
                Text {
                    visible: reset.isSuccessStep
                    Layout.fillWidth: true
                    text: qsTr("You can now sign in with your new password.")
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignHCenter
                    color: AppPalette.resetSubtitle
                    font.pixelSize: 14
                }

                Text {
                    objectName: "resetErrorLine"
                    Layout.fillWidth: true
                    visible: reset.hasErrorMessage && !reset.isSuccessStep
                    text: reset.errorMessage
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignHCenter
                    color: AppPalette.systemRed
                    font.pixelSize: 11
                }

                PrimaryButton {
                    objectName: "sendCodeButton"
                    visible: reset.isEmailStep
                    enabled: reset.isEmailStep
                    title: qsTr("Send Code")
                    active: !reset.isSendCodeDisabled
                    busy: reset.isLoading
                    onClicked: reset.sendCode()
                }
                PrimaryButton {
                    objectName: "resetPasswordButton"
                    visible: reset.isCodeStep
                    enabled: reset.isCodeStep
                    title: qsTr("Reset Password")
                    active: !reset.isResetDisabled
                    busy: reset.isLoading
                    onClicked: reset.resetPassword()
                }
                PrimaryButton {
                    id: successBackButton
                    objectName: "successBackButton"
                    visible: reset.isSuccessStep
                    enabled: reset.isSuccessStep
                    Layout.topMargin: 4
                    title: qsTr("Back to Sign In")
                    active: true
                    onClicked: view.dismiss()
                }

                RowLayout {
                    visible: reset.isCodeStep
                    enabled: reset.isCodeStep
                    Layout.alignment: Qt.AlignHCenter
                    spacing: 4
                    Text {
                        text: qsTr("Didn't receive a code?")
                        color: AppPalette.resetPrompt
                        font.pixelSize: 13
                    }
                    LinkText {
                        objectName: "resendLink"
                        text: qsTr("Resend")
                        enabled: !reset.isResendDisabled
                        onClicked: reset.sendCode()
                    }
                }

                LinkText {
                    objectName: "backToSignInLink"
                    visible: !reset.isSuccessStep
                    enabled: !reset.isSuccessStep
                    Layout.alignment: Qt.AlignHCenter
                    text: qsTr("Back to Sign In")
                    onClicked: view.dismiss()
                }
            }
        }
    }

    component FieldBlock: ColumnLayout {
        property string label
        Layout.fillWidth: true
        spacing: 6
        Text {
            text: parent.label
            color: AppPalette.resetFieldLabel
            font.pixelSize: 11
            font.weight: Font.Medium
            font.letterSpacing: 0.8
        }
    }

    component FieldBox: Rectangle {
        default property alias content: row.data
        // Whether the field inside has the keyboard focus: the box then draws the ring.
        property bool ringShown: false
        Layout.fillWidth: true
        implicitHeight: row.implicitHeight + 22
        radius: 9
        color: AppPalette.white
        RowLayout {
            id: row
            x: 14
            width: parent.width - 28
            anchors.verticalCenter: parent.verticalCenter
        }
        FocusRing {
            shown: parent.ringShown
            radius: 9 + gap
        }
    }

    component PrimaryButton: Item {
        id: button
        property string title
        property bool active: true
        property bool busy: false
        signal clicked()
        function takeFocus() {
            pressArea.forceActiveFocus()
        }
        Layout.fillWidth: true
        Layout.topMargin: 4
        Layout.preferredHeight: 46
        GradientShape {
            anchors.fill: parent
            radius: 23
            fill: button.active ? accent : null
            fillColor: AppPalette.resetButtonDisabled
        }
        Spinner {
            anchors.centerIn: parent
            visible: button.busy
        }
        Text {
            anchors.centerIn: parent
            visible: !button.busy
            text: button.title
            color: AppPalette.white
            font.pixelSize: 15
            font.weight: Font.DemiBold
        }
        FocusArea {
            id: pressArea
            objectName: button.objectName + "Area"
            enabled: button.active
            ringRadius: 23
            onClicked: button.clicked()
        }
    }

    component LinkText: Text {
        signal clicked()
        color: AppPalette.resetLink
        opacity: enabled ? 1 : 0.5
        font.pixelSize: 13
        font.weight: Font.DemiBold
        FocusArea {
            objectName: parent.objectName + "Area"
            ringRadius: 4
            onClicked: parent.clicked()
        }
    }
}
