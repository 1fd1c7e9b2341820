import QtQuick
import Korvel.Media

// The sync-complete banner over the whole page, centred. It moves to the values the banner's
// state sets, with the curve its motion names, and never takes a click: clicks reach the page.
Item {
    id: overlay

    required property SyncBanner banner

    SyncCompleteCard {
        id: card
        objectName: "syncCompleteCard"
        anchors.centerIn: parent
        visible: overlay.banner.visible
        enabled: false
        showsPicture: overlay.banner.showsPicture
        title: overlay.banner.title
        countText: overlay.banner.countText
        hint: overlay.banner.hint
        scale: overlay.banner.scale
        opacity: overlay.banner.opacity
        transform: Translate {
            id: shift
            x: overlay.banner.offsetX
            y: overlay.banner.offsetY
            Behavior on x { enabled: overlay.banner.motion !== SyncBanner.Instant; NumberAnimation { duration: overlay.banner.motionDuration; easing.type: Easing.OutCubic } }
            Behavior on y { enabled: overlay.banner.motion !== SyncBanner.Instant; NumberAnimation { duration: overlay.banner.motionDuration; easing.type: Easing.OutCubic } }
        }

        // The springs of the grow-in overshoot a little; the fade eases in and out.
        Behavior on scale {
            enabled: overlay.banner.motion !== SyncBanner.Instant
            NumberAnimation {
                duration: overlay.banner.motionDuration
                easing.type: overlay.banner.motion === SyncBanner.GrowIn ? Easing.OutBack : Easing.OutCubic
                easing.overshoot: 1.2
            }
        }
        Behavior on opacity {
            enabled: overlay.banner.motion !== SyncBanner.Instant
            NumberAnimation {
                duration: overlay.banner.motionDuration
                easing.type: overlay.banner.motion === SyncBanner.FadeOut ? Easing.InOutQuad : Easing.OutCubic
            }
        }
    }
}
