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
    readonly property color colorPink600: "#c8245e"

    // Greys used by the dialogs, as white levels.
    readonly property color dialogCardGrey: Qt.rgba(0.22, 0.22, 0.22, 1)
    readonly property color dialogSecondaryButtonGrey: Qt.rgba(0.28, 0.28, 0.28, 1)
    readonly property color dialogSecondaryTextGrey: Qt.rgba(0.7, 0.7, 0.7, 1)
    readonly property color dialogBackdrop: Qt.rgba(0, 0, 0, 0.55)

    // Text on the dark page background.
    readonly property color textPrimary: "white"
    readonly property color textSecondary: Qt.rgba(1, 1, 1, 0.6)
    // The media pages' state screens and counter, as white levels.
    readonly property color stateSymbolGrey: Qt.rgba(0.35, 0.35, 0.35, 1)
    readonly property color stateTitleGrey: Qt.rgba(0.45, 0.45, 0.45, 1)
    readonly property color stateEmphasisGrey: Qt.rgba(0.7, 0.7, 0.7, 1)
    readonly property color destructiveRed: "#ff3b30"
    readonly property color limitReachedRed: Qt.rgba(1, 0.23, 0.19, 0.8)
    readonly property color listRowHover: Qt.rgba(1, 1, 1, 0.06)
    readonly property color dropZoneTint: Qt.rgba(1, 0.54, 0.24, 0.12)
}
