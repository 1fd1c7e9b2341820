import QtQuick
import Korvel.Ui

// The Device page. Stands in until the firmware page is built; isOperationInProgress is the
// two-way flag that page sets while an update, recovery or erase runs.
PagePlaceholder {
    property bool isOperationInProgress: false
    required property QtObject usbManager
    required property QtObject hidManager
    required property QtObject firmwareUpdateManager

    title: qsTranslate("SidebarItem", "Device Management")
}
