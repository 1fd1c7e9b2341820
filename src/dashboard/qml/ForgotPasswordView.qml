import QtQuick
import QtQuick.Layouts
import Korvel.Ui

// The password-reset screen. Stands in until the account screens are built.
ColumnLayout {
    id: view

    signal dismiss()

    width: parent ? parent.width : implicitWidth
    spacing: 20

    Text {
        Layout.fillWidth: true
        Layout.topMargin: 32
        Layout.leftMargin: 32
        Layout.rightMargin: 32
        text: qsTr("Reset password")
        color: AppPalette.textPrimary
        font.pixelSize: 20
        font.weight: Font.DemiBold
        horizontalAlignment: Text.AlignHCenter
    }

    CapsuleButton {
        objectName: "forgotPasswordCloseButton"
        Layout.alignment: Qt.AlignHCenter
        Layout.bottomMargin: 32
        minimumWidth: 148
        Layout.preferredHeight: 44
        text: qsTr("Close")
        fillColor: AppPalette.dialogSecondaryButtonGrey
        onClicked: view.dismiss()
    }
}
