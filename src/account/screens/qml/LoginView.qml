import QtQuick
import QtQuick.Layouts
import Korvel.Ui
import Korvel.Account

// The sign-in screen: sign-up and sign-in by e-mail, Google and Apple in the browser, the link to
// the password reset and the hidden server switch on the icon. Its state and every decision are
// the LoginController's; a new screen (after each sign-out) starts from its initial state. The
// keyboard alone fills and sends the form: the e-mail field has the focus when the screen shows,
// again after each switch between signing up and signing in, and when the password-reset sheet is
// left by "Back to Sign In". Tab moves through the fields, buttons and links in reading order (the
// "forget password?" link beside the password's title right after the password field); Return in
// a field sends, and on a focused button or link presses it.
Rectangle {
    id: view
    objectName: "loginView"

    required property AccountServices services
    // The application's icon; nothing is drawn without one.
    property url appIcon
    // The session a previous run stored is still being read from the keyring: a spinner says so in
    // the card's corner, and the form can be used meanwhile.
    property bool restoringSession: false
    readonly property LoginController controller: login
    // Follows the mode: each switch puts the focus back in the e-mail field, where the user types
    // next (the switch empties the fields).
    readonly property bool signUpMode: login.isSignUpMode

    implicitWidth: card.width + 64
    implicitHeight: banner.implicitHeight + card.height + 64
    color: AppPalette.functionalColorBgBody

    onSignUpModeChanged: view.focusFirstField()

    // The e-mail field takes the focus, unless the screen is not the one in use.
    function focusFirstField() {
        if (view.visible && view.enabled)
            emailInput.forceActiveFocus()
    }

    LoginController {
        id: login
        services: view.services
    }

    GradientFill {
        id: accent
        startColor: AppPalette.functionalBtnPrimaryBgDefaultOrange400
        endColor: AppPalette.functionalBtnPrimaryBgDefaultOrange600
        start: Qt.point(0.5, 0)
        end: Qt.point(0.5, 1)
    }

    GradientFill {
        id: accentHover
        startColor: AppPalette.functionalBtnPrimaryBgHoverOrange300
        endColor: AppPalette.functionalBtnPrimaryBgHoverOrange500
        start: Qt.point(0.5, 0)
        end: Qt.point(0.5, 1)
    }

    StagingBanner {
        id: banner
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
    }

    Item {
        anchors.top: banner.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom

        Rectangle {
            id: card
            objectName: "loginCard"
            anchors.centerIn: parent
            width: 480
            height: column.implicitHeight + 64
            radius: 20
            color: AppPalette.functionalColorBgBlock

            Spinner {
                objectName: "sessionLookupIndicator"
                anchors.top: parent.top
                anchors.right: parent.right
                anchors.margins: 20
                visible: view.restoringSession
                color: AppPalette.functionalColorTextBodyPrimary
            }

            ColumnLayout {
                id: column
                x: 32
                y: 32
                width: parent.width - 64
                spacing: 8

                // Header.
                ColumnLayout {
                    Layout.fillWidth: true
                    Layout.bottomMargin: 8
                    spacing: 8

                    // Drawn on a canvas: an image's texture would outlive the window at exit.
                    RoundedImage {
                        objectName: "appIcon"
                        Layout.preferredWidth: 45
                        Layout.preferredHeight: 45
                        source: view.appIcon

                        TapHandler {
                            onTapped: login.handleLogoTap()
                        }
                    }

                    // A title longer than the card is wide (French sign-up) wraps inside it.
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 4
                        Text {
                            objectName: "loginTitle"
                            Layout.fillWidth: true
                            text: login.title
                            color: AppPalette.white
                            font.pixelSize: 28
                            font.weight: Font.DemiBold
                            wrapMode: Text.Wrap
                        }
                        Text {
                            Layout.fillWidth: true
                            text: qsTr("Access your workspace")
                            color: AppPalette.functionalColorTextBodyPrimary
                            font.pixelSize: 12
                            wrapMode: Text.Wrap
                        }
                    }
                }

                // Form.
                ColumnLayout {
                    Layout.fillWidth: true
                    Layout.bottomMargin: 8
                    spacing: 16

                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 12

                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 4
                            Text {
                                text: qsTr("Email Address")
                                color: AppPalette.functionalInputTextDefault
                                font.pixelSize: 14
                            }
                            InputBox {
                                ringShown: emailInput.activeFocus
                                TextInput {
                                    id: emailInput
                                    objectName: "emailInput"
                                    anchors.fill: parent
                                    text: login.email
                                    color: AppPalette.white
                                    font.pixelSize: 14
                                    verticalAlignment: TextInput.AlignVCenter
                                    clip: true
                                    selectByMouse: true
                                    inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase
                                    activeFocusOnTab: true
                                    Component.onCompleted: forceActiveFocus()
                                    onAccepted: login.submit()
                                    onTextEdited: login.email = text

                                    Text {
                                        anchors.verticalCenter: parent.verticalCenter
                                        visible: emailInput.text.length === 0
                                        text: "jane.doe@company.com"
                                        textFormat: Text.PlainText
                                        color: AppPalette.functionalColorTextBodySecondary
                                        font.pixelSize: 14
                                    }
                                }
                            }
                        }

                        // The field comes before its title row in the item tree, and so in the Tab
                        // order: the link on the title row follows the field.
                        GridLayout {
                            Layout.fillWidth: true
                            columns: 1
                            rowSpacing: 4
                            InputBox {
                                Layout.row: 1
                                Layout.column: 0
                                ringShown: passwordInput.fieldFocused
                                PasswordInput {
                                    id: passwordInput
                                    objectName: "password"
                                    anchors.fill: parent
                                    text: login.password
                                    shown: login.showPassword
                                    placeholder: qsTr("Password")
                                    placeholderColor: AppPalette.functionalColorTextBodySecondary
                                    eyeColor: AppPalette.functionalColorTextBodySecondary
                                    onEdited: (text) => login.password = text
                                    onToggleShown: login.showPassword = !login.showPassword
                                    onAccepted: login.submit()
                                }
                            }
                            RowLayout {
                                Layout.row: 0
                                Layout.column: 0
                                Layout.fillWidth: true
                                Text {
                                    text: qsTr("Password")
                                    color: AppPalette.functionalInputTextDefault
                                    font.pixelSize: 14
                                }
                                Item { Layout.fillWidth: true }
                                Text {
                                    objectName: "forgotPasswordLink"
                                    visible: !login.isSignUpMode
                                    text: qsTr("forget password?")
                                    color: AppPalette.functionalInputTextAccent
                                    font.pixelSize: 12
                                    FocusArea {
                                        objectName: "forgotPasswordLinkArea"
                                        ringRadius: 4
                                        onClicked: login.showForgotPassword = true
                                    }
                                }
                            }
                        }

                        // Comes and goes with the mode.
                        Item {
                            id: confirmation
                            Layout.fillWidth: true
                            Layout.preferredHeight: login.isSignUpMode ? confirmationContent.implicitHeight : 0
                            Layout.topMargin: login.isSignUpMode ? 0 : -12
                            visible: Layout.preferredHeight > 0
                            // Out of the Tab order at once, while it still folds away.
                            enabled: login.isSignUpMode
                            opacity: login.isSignUpMode ? 1 : 0
                            // Cut only while it folds: open, the field's focus ring lies a little
                            // outside it.
                            clip: Layout.preferredHeight < confirmationContent.implicitHeight
                            Behavior on Layout.preferredHeight {
                                NumberAnimation { duration: 220; easing.type: Easing.InOutQuad }
                            }
                            Behavior on Layout.topMargin {
                                NumberAnimation { duration: 220; easing.type: Easing.InOutQuad }
                            }
                            Behavior on opacity {
                                NumberAnimation { duration: 220; easing.type: Easing.InOutQuad }
                            }

                            ColumnLayout {
                                id: confirmationContent
                                width: parent.width
                                spacing: 4
                                RowLayout {
                                    Layout.fillWidth: true
                                    Text {
                                        text: qsTr("Confirm Password")
                                        color: AppPalette.functionalInputTextDefault
                                        font.pixelSize: 14
                                    }
                                    Item { Layout.fillWidth: true }
                                    Text {
                                        objectName: "mismatchHint"
                                        visible: login.passwordsMismatch
                                        text: qsTr("Passwords do not match")
                                        color: AppPalette.functionalInputTextAccent
                                        font.pixelSize: 12
                                    }
                                }
                                InputBox {
                                    accent: login.passwordsMismatch
                                    ringShown: confirmPasswordInput.fieldFocused
                                    PasswordInput {
                                        id: confirmPasswordInput
                                        objectName: "confirmPassword"
                                        anchors.fill: parent
                                        text: login.confirmPassword
                                        shown: login.showConfirmPassword
                                        placeholder: qsTr("Confirm Password")
                                        placeholderColor: AppPalette.functionalColorTextBodySecondary
                                        eyeColor: AppPalette.functionalColorTextBodySecondary
                                        onEdited: (text) => login.confirmPassword = text
                                        onToggleShown: login.showConfirmPassword = !login.showConfirmPassword
                                        onAccepted: login.submit()
                                    }
                                }
                            }
                        }
                    }

                    Text {
                        objectName: "errorLine"
                        Layout.fillWidth: true
                        visible: login.hasErrorMessage
                        text: login.errorMessage
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        // The message is a server's text, cut short already; it never takes more
                        // lines than this, so that the window, whose least height is the
                        // content's, stays within the screen.
                        maximumLineCount: 10
                        elide: Text.ElideRight
                        horizontalAlignment: Text.AlignHCenter
                        color: AppPalette.systemRed
                        font.pixelSize: 11
                    }

                    Item {
                        objectName: "actionButton"
                        Layout.fillWidth: true
                        Layout.preferredHeight: 44
                        enabled: !login.isActionDisabled

                        GradientShape {
                            anchors.fill: parent
                            radius: 8
                            fill: login.isActionDisabled ? null : (actionHover.hovered ? accentHover : accent)
                            fillColor: AppPalette.functionalBtnPrimaryBgDisabled
                        }
                        Spinner {
                            anchors.centerIn: parent
                            visible: login.showsSpinner
                        }
                        Text {
                            anchors.centerIn: parent
                            visible: !login.showsSpinner
                            text: login.actionTitle
                            color: login.isActionDisabled ? AppPalette.functionalBtnPrimaryTextDisabled : AppPalette.white
                            font.pixelSize: 16
                            font.weight: Font.DemiBold
                        }
                        HoverHandler {
                            id: actionHover
                        }
                        FocusArea {
                            objectName: "actionButtonArea"
                            onClicked: login.submit()
                        }
                    }

                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 12
                        Rectangle {
                            Layout.fillWidth: true
                            Layout.preferredHeight: 1
                            color: AppPalette.functionalInputBorderDefault
                        }
                        Text {
                            text: qsTr("OR")
                            color: AppPalette.functionalColorTextBodySecondary
                            font.pixelSize: 12
                        }
                        Rectangle {
                            Layout.fillWidth: true
                            Layout.preferredHeight: 1
                            color: AppPalette.functionalInputBorderDefault
                        }
                    }

                    RowLayout {
                        Layout.fillWidth: true
                        visible: !login.isConnecting
                        spacing: 8
                        SocialButton {
                            objectName: "googleButton"
                            symbol: "google"
                            title: qsTr("Google")
                            enabled: !login.isLoading
                            onClicked: login.signInWithGoogle()
                        }
                        SocialButton {
                            objectName: "appleButton"
                            symbol: "apple"
                            title: qsTr("Apple")
                            enabled: !login.isLoading
                            onClicked: login.signInWithApple()
                        }
                    }

                    ColumnLayout {
                        objectName: "connectingView"
                        Layout.fillWidth: true
                        visible: login.isConnecting
                        spacing: 8

                        Row {
                            Layout.alignment: Qt.AlignHCenter
                            Text {
                                text: qsTr("Waiting to connect")
                                color: AppPalette.functionalColorTextBodyPrimary
                                font.pixelSize: 14
                            }
                            Item {
                                width: 18
                                height: dots.implicitHeight
                                Text {
                                    id: dots
                                    objectName: "waitingDots"
                                    text: login.waitingDots
                                    textFormat: Text.PlainText
                                    color: AppPalette.functionalColorTextBodyPrimary
                                    font.pixelSize: 14
                                }
                            }
                        }

                        Item {
                            objectName: "cancelSocialButton"
                            Layout.fillWidth: true
                            Layout.preferredHeight: 44
                            GradientShape {
                                anchors.fill: parent
                                radius: 8
                                fill: cancelHover.hovered ? accentHover : accent
                            }
                            Text {
                                anchors.centerIn: parent
                                text: qsTr("Cancel")
                                color: AppPalette.white
                                font.pixelSize: 16
                                font.weight: Font.DemiBold
                            }
                            HoverHandler {
                                id: cancelHover
                            }
                            FocusArea {
                                objectName: "cancelSocialArea"
                                onClicked: login.cancelSocialSignIn()
                            }
                        }
                    }
                }

                // Footer.
                RowLayout {
                    Layout.alignment: Qt.AlignHCenter
                    Layout.topMargin: 8
                    visible: !login.isConnecting
                    spacing: 4
                    Text {
                        text: login.footerPrompt
                        color: AppPalette.functionalColorTextBodyPrimary
                        font.pixelSize: 14
                    }
                    Text {
                        objectName: "toggleModeButton"
                        text: login.footerAction
                        color: AppPalette.functionalColorTextOrangePrimary
                        font.pixelSize: 16
                        font.weight: Font.DemiBold
                        font.underline: true
                        FocusArea {
                            objectName: "toggleModeArea"
                            ringRadius: 4
                            onClicked: login.toggleMode()
                        }
                    }
                }
            }
        }
    }

    AccountSheet {
        objectName: "forgotPasswordSheet"
        anchors.fill: parent
        z: 10
        shown: login.showForgotPassword
        onDismiss: login.showForgotPassword = false

        content: Component {
            ForgotPasswordView {
                services: view.services
                appIcon: view.appIcon
                // "Back to Sign In": the sheet gives the focus back, and the form takes it.
                onDismiss: {
                    login.showForgotPassword = false
                    view.focusFirstField()
                }
            }
        }
    }

    component InputBox: Rectangle {
        property bool accent: false
        // Whether the field inside has the keyboard focus: the box then draws the ring.
        property bool ringShown: false
        Layout.fillWidth: true
        Layout.preferredHeight: 44
        radius: 8
        color: AppPalette.functionalInputBgDefaultDark
        border.width: 1
        border.color: accent ? AppPalette.functionalInputBorderAccent : AppPalette.functionalInputBorderDefault
        default property alias content: inner.data
        Item {
            id: inner
            anchors.fill: parent
            anchors.leftMargin: 16
            anchors.rightMargin: 16
        }
        FocusRing {
            shown: parent.ringShown
        }
    }

    component SocialButton: Item {
        id: social
        property string symbol
        property string title
        signal clicked()
        Layout.fillWidth: true
        Layout.preferredWidth: 1
        Layout.preferredHeight: 40
        opacity: enabled ? 1 : 0.5
        Rectangle {
            anchors.fill: parent
            radius: 8
            color: AppPalette.functionalBtnSecondaryBgDefault
            border.width: 1
            border.color: AppPalette.functionalBtnSecondaryBorder
        }
        Row {
            anchors.centerIn: parent
            spacing: 4
            SymbolIcon {
                width: 20
                height: 20
                symbol: social.symbol
                color: AppPalette.functionalBtnSecondaryTextDefault
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: social.title
                color: AppPalette.functionalBtnSecondaryTextDefault
                font.pixelSize: 14
            }
        }
        FocusArea {
            objectName: social.objectName + "Area"
            onClicked: social.clicked()
        }
    }
}
