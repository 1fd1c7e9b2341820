import QtQuick
import Korvel.Media

// The sync-complete banner over the whole page, centred. It moves to the values the banner's
// state sets, with the curve its motion names, and never takes a click: clicks reach the page.
// The card exists only while the banner shows.
Item {
    id: overlay

    required property SyncBanner banner

    Loader {
        anchors.centerIn: parent
        active: overlay.banner.visible
        enabled: false

        sourceComponent: SyncCompleteCard {
            objectName: "syncCompleteCard"
            showsPicture: overlay.banner.showsPicture
            title: overlay.banner.title
            countText: overlay.banner.countText
            hint: overlay.banner.hint
            scale: overlay.banner.scale
            opacity: overlay.banner.opacity
            transform: Translate {
                x: overlay.banner.offsetX
                y: overlay.banner.offsetY
                Behavior on x {
                    enabled: overlay.banner.motion !== SyncBanner.Instant
                    NumberAnimation { duration: overlay.banner.motionDuration; easing.type: Easing.OutCubic }
                }
                Behavior on y {
                    enabled: overlay.banner.motion !== SyncBanner.Instant
                    NumberAnimation { duration: overlay.banner.motionDuration; easing.type: Easing.OutCubic }
                }
            }

            // The grow-in's spring overshoots a little; the fade eases in and out.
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
}
