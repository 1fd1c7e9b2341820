import QtQuick
import Korvel.Dashboard

// The Photos, Videos and Background page, one page for the three items. Stands in until the media
// library is built; it receives what that page will receive: the item, the two-way editing flag,
// the sync banner's target and callbacks, and the objects it works with.
PagePlaceholder {
    id: page

    required property int item
    property bool isEditing: false
    property rect syncDoneCardAnchorFrame
    required property QtObject usbManager
    required property QtObject syncManager
    required property QtObject storageAccess

    signal mediaAdded()
    signal syncAnimationDone()
    signal showSystemLibraryTip()

    title: {
        switch (item) {
        case SidebarItem.SidebarItem.videos: return qsTranslate("SidebarItem", "Video Management")
        case SidebarItem.SidebarItem.background: return qsTranslate("SidebarItem", "Background Management")
        default: return qsTranslate("SidebarItem", "Photo Management")
        }
    }
}
