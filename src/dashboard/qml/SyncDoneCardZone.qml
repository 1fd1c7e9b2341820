import QtQuick
import Korvel.Dashboard
import Korvel.Ui

// The sync-done card's place at the foot of the sidebar. A transparent copy of the card keeps the
// place at all times and tells the dashboard where it is in the window, so that a media page's
// sync banner can fly to it; the visible card fades in over it once the banner has arrived.
Item {
    id: zone

    required property MainDashboardModel model

    implicitHeight: reserved.implicitHeight

    WarningGradient {
        id: border
    }

    SyncDoneCard {
        id: reserved
        objectName: "reservedSyncDoneCard"
        width: zone.width
        opacity: 0
        enabled: false
        gradient: border

        // Window coordinates of the reserved place; re-read whenever the layout moves it.
        readonly property rect windowFrame: {
            // The dependencies that move the zone within the window.
            zone.x; zone.y; zone.width; zone.height
            zone.parent ? zone.parent.height : 0
            zone.Window.height; zone.Window.width
            return mapToItem(null, 0, 0, width, height)
        }
        onWindowFrameChanged: zone.model.syncDoneCardAnchorFrame = windowFrame
        Component.onCompleted: zone.model.syncDoneCardAnchorFrame = windowFrame
    }

    SyncDoneCard {
        objectName: "syncDoneCard"
        width: zone.width
        gradient: border
        opacity: zone.model.showSyncDoneCard ? 1 : 0
        visible: opacity > 0
        enabled: zone.model.showSyncDoneCard
        onDismiss: zone.model.dismissSyncDoneCard()

        Behavior on opacity {
            NumberAnimation { duration: 250; easing.type: Easing.InOutQuad }
        }
    }
}
