import QtQuick

// The recovery's progress: laid out as the update's card, with the recovery's own warning.
FirmwareUpdateProgressCard {
    warningFirst: qsTr("Recovery is running. Please do not disconnect the USB cable,")
    warningSecond: qsTr("otherwise the device may fail to recover.")
}
