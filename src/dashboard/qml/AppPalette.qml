pragma Singleton
import QtQuick

// The application's named colours. Views refer to them by name, never by value, so that the look
// can change in one place.
QtObject {
    readonly property color functionalColorBgBody: "#1c1c1f"
    readonly property color functionalBtnPrimaryBgDefaultOrange400: "#ff8a3d"
    readonly property color functionalBtnPrimaryBgDefaultOrange600: "#e5622a"
    readonly property color functionalColorTextPinkPrimary: "#f0457f"
    readonly property color functionalInputBgDefaultLight: "#2e2e33"

    // Greys used by the dialogs, as white levels.
    readonly property color dialogCardGrey: Qt.rgba(0.22, 0.22, 0.22, 1)
    readonly property color dialogSecondaryButtonGrey: Qt.rgba(0.28, 0.28, 0.28, 1)
    readonly property color dialogSecondaryTextGrey: Qt.rgba(0.7, 0.7, 0.7, 1)
    readonly property color dialogBackdrop: Qt.rgba(0, 0, 0, 0.55)
}
