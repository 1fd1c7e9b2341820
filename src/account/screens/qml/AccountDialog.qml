import QtQuick
import QtQuick.Layouts
import Korvel.Ui
import Korvel.Account

// The account dialog: who is signed in and how, and for an e-mail account the change-password
// form with its outcome. The AccountDialogController holds the state and decides; the presenter
// gets dismiss and forgotPassword and removes the dialog. Return presses the focused button, else
// "OK" of the form; Escape closes the dialog; the outcome cards answer both with their own "OK".
// Opening the form puts the focus in "Current password"; a closed form's fields take no key.
DialogFrame {
    id: dialog
    objectName: "accountDialog"

    required property AccountServices services
    readonly property AccountDialogController controller: account
    readonly property bool formOpen: account.isChangePasswordExpanded

    signal dismiss()
    signal forgotPassword()

    defaultButton: okArea
    cancelButton: closeArea

    onFormOpenChanged: if (formOpen && dialog.live) currentPasswordInput.input.forceActiveFocus()

    AccountDialogController {
        id: account
        services: dialog.services
    }

    GradientFill {
        id: confirmGradient
        startColor: AppPalette.functionalBtnPrimaryBgDefaultOrange400
        endColor: AppPalette.functionalBtnPrimaryBgDefaultOrange600
        start: Qt.point(0.5, 0)
        end: Qt.point(0.5, 1)
    }

    GradientFill {
        id: successGradient
        startColor: AppPalette.accountSuccessStart
        endColor: AppPalette.accountSuccessEnd
        start: Qt.point(0, 0)
        end: Qt.point(1, 1)
    }

    // A click on the backdrop does nothing.
    Rectangle {
        anchors.fill: parent
        color: AppPalette.dialogBackdrop
        MouseArea {
            anchors.fill: parent
            hoverEnabled: true
            acceptedButtons: Qt.AllButtons
            onWheel: (wheel) => wheel.accepted = true
        }
    }

    Rectangle {
        id: accountCard
        objectName: "accountCard"
        anchors.centerIn: parent
        width: 400
        height: cardColumn.implicitHeight + 52
        radius: 20
        color: AppPalette.accountCard
        clip: true
        opacity: account.showSuccess ? 0 : 1
        visible: opacity > 0
        enabled: !account.showSuccess
        Behavior on opacity {
            NumberAnimation { duration: 180; easing.type: Easing.InOutQuad }
        }

        ColumnLayout {
            id: cardColumn
            x: 24
            y: 24
            width: parent.width - 48
            spacing: 16

            Item {
                Layout.fillWidth: true
                Layout.preferredHeight: title.implicitHeight
                Layout.bottomMargin: 8
                Text {
                    id: title
                    anchors.centerIn: parent
                    text: qsTr("Account")
                    color: AppPalette.white
                    font.pixelSize: 20
                    font.weight: Font.Medium
                }
                SymbolIcon {
                    objectName: "accountCloseButton"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    width: 16
                    height: 16
                    symbol: "xmark"
                    weight: 2.6
                    FocusArea {
                        id: closeArea
                        objectName: "accountCloseArea"
                        anchors.margins: -4
                        ringRadius: width / 2
                        onClicked: dialog.dismiss()
                    }
                }
            }

            AccountRow {
                objectName: "userNameRow"
                label: qsTr("User name")
                Text {
                    objectName: "accountUserName"
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignRight
                    text: account.userName
                    textFormat: Text.PlainText
                    elide: Text.ElideMiddle
                    maximumLineCount: 1
                    color: AppPalette.white
                    font.pixelSize: 14
                }
            }

            AccountRow {
                objectName: "linkedAccountRow"
                visible: account.showsLinkedAccount
                label: qsTr("Linked account")
                Item { Layout.fillWidth: true }
                Text {
                    text: account.linkedAccountName
                    textFormat: Text.PlainText
                    color: AppPalette.white
                    font.pixelSize: 14
                }
            }

            AccountRow {
                objectName: "changePasswordRow"
                visible: !account.showsLinkedAccount
                label: qsTr("Change password")
                Item { Layout.fillWidth: true }
                SymbolIcon {
                    Layout.preferredWidth: 13
                    Layout.preferredHeight: 13
                    symbol: account.isChangePasswordExpanded ? "chevronDown" : "chevronRight"
                    weight: 2.6
                }
                pressable: true
                onActivated: account.toggleChangePassword()
            }

            Item {
                id: form
                Layout.fillWidth: true
                Layout.topMargin: -12
                Layout.preferredHeight: account.isChangePasswordExpanded ? formColumn.implicitHeight + 4 : 0
                visible: !account.showsLinkedAccount && Layout.preferredHeight > 0
                // Closed, its fields give up the focus and take no key, though still folding away.
                enabled: account.isChangePasswordExpanded
                // Cut only while it folds: open, the fields' focus rings lie a little outside it.
                clip: Layout.preferredHeight < formColumn.implicitHeight + 4
                Behavior on Layout.preferredHeight {
                    NumberAnimation { duration: 200; easing.type: Easing.InOutQuad }
                }

                ColumnLayout {
                    id: formColumn
                    y: account.isChangePasswordExpanded ? 4 : -height
                    width: parent.width
                    spacing: 14
                    opacity: account.isChangePasswordExpanded ? 1 : 0
                    Behavior on y {
                        NumberAnimation { duration: 200; easing.type: Easing.InOutQuad }
                    }
                    Behavior on opacity {
                        NumberAnimation { duration: 200; easing.type: Easing.InOutQuad }
                    }

                    FieldGroup {
                        title: qsTr("Current password")
                        ringShown: currentPasswordInput.fieldFocused
                        message: account.currentPasswordMessage
                        PasswordInput {
                            id: currentPasswordInput
                            objectName: "currentPassword"
                            anchors.fill: parent
                            text: account.currentPassword
                            shown: account.showCurrentPassword
                            onEdited: (text) => account.currentPassword = text
                            onToggleShown: account.showCurrentPassword = !account.showCurrentPassword
                            placeholder: qsTr("Enter password")
                            textColor: AppPalette.accountFieldText
                            placeholderColor: AppPalette.grey55
                            eyeColor: AppPalette.accountEye
                            eyeSize: 16
                        }
                    }
                    FieldGroup {
                        title: qsTr("New password")
                        ringShown: newPasswordInput.fieldFocused
                        message: account.newPasswordMessage
                        PasswordInput {
                            id: newPasswordInput
                            objectName: "newPassword"
                            anchors.fill: parent
                            text: account.newPassword
                            shown: account.showNewPassword
                            onEdited: (text) => account.newPassword = text
                            onToggleShown: account.showNewPassword = !account.showNewPassword
                            placeholder: qsTr("Enter password")
                            textColor: AppPalette.accountFieldText
                            placeholderColor: AppPalette.grey55
                            eyeColor: AppPalette.accountEye
                            eyeSize: 16
                        }
                    }
                    FieldGroup {
                        title: qsTr("Confirm new password")
                        ringShown: confirmNewPasswordInput.fieldFocused
                        PasswordInput {
                            id: confirmNewPasswordInput
                            objectName: "confirmNewPassword"
                            anchors.fill: parent
                            text: account.confirmNewPassword
                            shown: account.showConfirmNewPassword
                            onEdited: (text) => account.confirmNewPassword = text
                            onToggleShown: account.showConfirmNewPassword = !account.showConfirmNewPassword
                            placeholder: qsTr("Enter password")
                            textColor: AppPalette.accountFieldText
                            placeholderColor: AppPalette.grey55
                            eyeColor: AppPalette.accountEye
                            eyeSize: 16
                        }
                    }

                    Text {
                        objectName: "accountForgotPasswordLink"
                        Layout.alignment: Qt.AlignHCenter
                        text: qsTr("FORGOT PASSWORD?")
                        color: AppPalette.functionalColorTextOrangePrimary
                        font.pixelSize: 11
                        font.weight: Font.DemiBold
                        FocusArea {
                            objectName: "accountForgotPasswordArea"
                            ringRadius: 4
                            onClicked: dialog.forgotPassword()
                        }
                    }

                    RowLayout {
                        Layout.fillWidth: true
                        Layout.topMargin: 10
                        spacing: 16

                        Item {
                            objectName: "accountCancelButton"
                            Layout.fillWidth: true
                            Layout.preferredWidth: 1
                            Layout.preferredHeight: 44
                            Rectangle {
                                anchors.fill: parent
                                radius: height / 2
                                color: AppPalette.accountCancelButton
                                border.width: 1
                                border.color: AppPalette.white
                            }
                            Text {
                                anchors.centerIn: parent
                                text: qsTr("Cancel")
                                color: AppPalette.white
                                font.pixelSize: 15
                                font.weight: Font.DemiBold
                            }
                            FocusArea {
                                objectName: "accountCancelArea"
                                ringRadius: height / 2
                                ringGap: 0
                                onClicked: dialog.dismiss()
                            }
                        }

                        Item {
                            objectName: "accountOkButton"
                            Layout.fillWidth: true
                            Layout.preferredWidth: 1
                            Layout.preferredHeight: 44
                            Rectangle {
                                anchors.fill: parent
                                radius: height / 2
                                visible: account.isConfirmDisabled
                                color: AppPalette.accountDisabledBase
                            }
                            Item {
                                anchors.fill: parent
                                opacity: account.isConfirmDisabled ? 0.5 : 1
                                GradientShape {
                                    anchors.fill: parent
                                    fill: account.isConfirmDisabled ? null : confirmGradient
                                    fillColor: AppPalette.systemOrange
                                }
                                Spinner {
                                    anchors.centerIn: parent
                                    visible: account.isLoading
                                }
                                Text {
                                    anchors.centerIn: parent
                                    visible: !account.isLoading
                                    text: qsTr("OK")
                                    color: AppPalette.white
                                    font.pixelSize: 15
                                    font.weight: Font.DemiBold
                                }
                            }
                            FocusArea {
                                id: okArea
                                objectName: "accountOkArea"
                                enabled: !account.isConfirmDisabled
                                ringRadius: height / 2
                                ringGap: 0
                                onClicked: account.submitPasswordChange()
                            }
                        }
                    }
                }
            }
        }
    }

    DialogFrame {
        objectName: "successCard"
        anchors.centerIn: parent
        width: 380
        height: successColumn.implicitHeight + 64
        defaultButton: successOk
        cancelButton: successOk
        opacity: account.showSuccess ? 1 : 0
        scale: account.showSuccess ? 1 : 0.94
        visible: opacity > 0
        enabled: account.showSuccess
        Behavior on opacity {
            NumberAnimation { duration: 180; easing.type: Easing.InOutQuad }
        }
        Behavior on scale {
            NumberAnimation { duration: 180; easing.type: Easing.InOutQuad }
        }

        Rectangle {
            anchors.fill: parent
            radius: 20
            color: AppPalette.accountCard
        }

        ColumnLayout {
            id: successColumn
            x: 32
            y: 32
            width: parent.width - 64
            spacing: 24
            Item {
                Layout.alignment: Qt.AlignHCenter
                Layout.preferredWidth: 72
                Layout.preferredHeight: 72
                GradientShape {
                    anchors.fill: parent
                    fill: successGradient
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
                Layout.fillWidth: true
                text: qsTr("Password changed successfully")
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
                color: AppPalette.white
                font.pixelSize: 16
                font.weight: Font.Medium
            }
            CardOkButton {
                id: successOk
                objectName: "successOkButton"
                onClicked: dialog.dismiss()
            }
        }
    }

    DialogFrame {
        objectName: "failureLayer"
        defaultButton: failureOk
        cancelButton: failureOk
        anchors.fill: parent
        opacity: account.hasRequestError ? 1 : 0
        visible: opacity > 0
        enabled: account.hasRequestError
        Behavior on opacity {
            NumberAnimation { duration: 180; easing.type: Easing.InOutQuad }
        }
        // Keeps the text while the layer fades out after its message was cleared.
        Connections {
            target: account
            function onStateChanged() {
                if (account.hasRequestError)
                    failureText.text = account.requestErrorMessage
            }
        }

        Rectangle {
            anchors.fill: parent
            color: AppPalette.accountFailureBackdrop
            MouseArea {
                anchors.fill: parent
                hoverEnabled: true
                acceptedButtons: Qt.AllButtons
            }
        }

        Rectangle {
            anchors.centerIn: parent
            width: 360
            height: failureColumn.implicitHeight + 64
            radius: 20
            color: AppPalette.accountCard
            scale: account.hasRequestError ? 1 : 0.94
            Behavior on scale {
                NumberAnimation { duration: 180; easing.type: Easing.InOutQuad }
            }

            ColumnLayout {
                id: failureColumn
                x: 32
                y: 32
                width: parent.width - 64
                spacing: 20
                WarningTriangleIcon {
                    Layout.alignment: Qt.AlignHCenter
                    Layout.preferredWidth: 54
                    Layout.preferredHeight: 48
                    fill: successGradient
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 8
                    Text {
                        Layout.fillWidth: true
                        text: qsTr("Failed to change password")
                        wrapMode: Text.Wrap
                        horizontalAlignment: Text.AlignHCenter
                        color: AppPalette.white
                        font.pixelSize: 16
                        font.weight: Font.Medium
                    }
                    Text {
                        id: failureText
                        objectName: "failureMessage"
                        Layout.fillWidth: true
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        horizontalAlignment: Text.AlignHCenter
                        color: AppPalette.accountFailureText
                        font.pixelSize: 13
                    }
                }
                CardOkButton {
                    id: failureOk
                    objectName: "failureOkButton"
                    onClicked: account.clearRequestError()
                }
            }
        }
    }

    component AccountRow: Rectangle {
        id: row
        property string label
        // Whether the whole row is a button: a click, or Space once Tab has brought the focus here,
        // reports activated().
        property bool pressable: false
        signal activated()
        default property alias content: rowLayout.data
        Layout.fillWidth: true
        Layout.preferredHeight: 40
        radius: 20
        color: AppPalette.accountRowFill
        border.width: 1
        border.color: AppPalette.white
        RowLayout {
            id: rowLayout
            anchors.fill: parent
            anchors.leftMargin: 20
            anchors.rightMargin: 20
            spacing: 12
            Text {
                text: row.label
                color: AppPalette.white
                font.pixelSize: 14
            }
        }
        FocusArea {
            objectName: row.objectName.replace("Row", "Area")
            visible: row.pressable
            ringRadius: 20
            onClicked: row.activated()
        }
    }

    component FieldGroup: ColumnLayout {
        id: group
        property string title
        // Whether the field inside has the keyboard focus: its box then draws the ring.
        property bool ringShown: false
        property string message
        default property alias content: box.data
        Layout.fillWidth: true
        spacing: 6
        RowLayout {
            Layout.fillWidth: true
            spacing: 12
            Text {
                text: group.title
                color: AppPalette.white
                font.pixelSize: 12
                font.weight: Font.Medium
            }
            Text {
                Layout.fillWidth: true
                visible: group.message.length > 0
                text: group.message
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                color: AppPalette.accountErrorText
                font.pixelSize: 12
            }
            Item {
                Layout.fillWidth: true
                visible: group.message.length === 0
            }
        }
        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: 40
            radius: 8
            color: AppPalette.white
            Item {
                id: box
                anchors.fill: parent
                anchors.leftMargin: 14
                anchors.rightMargin: 14
            }
            FocusRing {
                shown: group.ringShown
            }
        }
    }

    component CardOkButton: Item {
        id: ok
        signal clicked()
        Layout.fillWidth: true
        Layout.preferredHeight: okText.implicitHeight + 26
        GradientShape {
            anchors.fill: parent
            fill: confirmGradient
        }
        Text {
            id: okText
            anchors.centerIn: parent
            text: qsTr("OK")
            color: AppPalette.white
            font.pixelSize: 16
            font.weight: Font.DemiBold
        }
        FocusArea {
            ringRadius: height / 2
            onClicked: ok.clicked()
        }
    }
}
