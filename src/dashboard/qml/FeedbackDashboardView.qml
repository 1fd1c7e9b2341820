import QtQuick
import Korvel.Ui

// The Feedback page. Stands in until the feedback page is built.
PagePlaceholder {
    required property QtObject draft
    required property int contentLimit
    required property int maxImages
    required property int maxImageBytes
    required property QtObject hidManager
    required property QtObject usbManager

    title: qsTranslate("SidebarItem", "Feedback")
}
