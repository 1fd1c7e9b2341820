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
    // The ring around the control that has the keyboard focus: a light orange that stands out on the
    // dark pages, the grey cards and the orange buttons alike.
    readonly property color focusRing: "#ffc48f"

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
    // The batch import card's "Cancel" capsule.
    readonly property color batchCancelFill: Qt.rgba(1, 1, 1, 0.3)
    readonly property color functionalColorTextBodyPrimary: "#e6e6ea"
    readonly property color functionalColorTextBodySecondary: "#9a9aa2"
    readonly property color functionalInputBorderDefault: "#3c3c43"
    readonly property color functionalBtnSecondaryBorder: "#4a4a52"
    readonly property color functionalBtnSecondaryBgDefault: "#2a2a2f"
    readonly property color functionalBtnSecondaryTextDefault: "#e6e6ea"
    readonly property color functionalBtnPrimaryBgHoverOrange300: "#ffa15c"
    readonly property color functionalBtnPrimaryBgHoverOrange500: "#f2763a"

    // The About page and the forced-update screen.
    readonly property color updateNowText: Qt.rgba(0.85, 0.32, 0.24, 1)
    readonly property color pickerSelectedOrange: Qt.rgba(254 / 255, 105 / 255, 0, 1)
    readonly property color forceUpdateBackground: Qt.rgba(0.11, 0.11, 0.11, 1)

    // The world-time and theme pages' fixed colours.
    readonly property color white: "#ffffff"
    readonly property color black: "#000000"
    readonly property color clear: "transparent"
    readonly property color orange: Qt.rgba(1, 160 / 255, 50 / 255, 1)
    readonly property color orangeTint: Qt.rgba(1, 160 / 255, 50 / 255, 0.12)
    readonly property color errorRed: Qt.rgba(0.98, 0.4, 0.4, 1)
    readonly property color grey16: Qt.rgba(0.16, 0.16, 0.16, 1)
    readonly property color grey26: Qt.rgba(0.26, 0.26, 0.26, 1)
    readonly property color grey35: Qt.rgba(0.35, 0.35, 0.35, 1)
    readonly property color grey45: Qt.rgba(0.45, 0.45, 0.45, 1)
    readonly property color grey50: Qt.rgba(0.5, 0.5, 0.5, 1)
    readonly property color grey55: Qt.rgba(0.55, 0.55, 0.55, 1)
    readonly property color grey75: Qt.rgba(0.75, 0.75, 0.75, 1)
    readonly property color badgeBackground: Qt.rgba(1, 1, 1, 0.2)
    readonly property color featuredGlow: Qt.rgba(248 / 255, 59 / 255, 59 / 255, 0.6)
    readonly property color previewPanel: Qt.rgba(0, 0, 0, 0.2)
    readonly property color selectedThemeRow: Qt.rgba(229 / 255, 98 / 255, 42 / 255, 0.1)
    readonly property color radioOffGrey: Qt.rgba(143 / 255, 144 / 255, 146 / 255, 1)
    readonly property color secondaryHoverGrey: Qt.rgba(88 / 255, 89 / 255, 93 / 255, 1)

    // The staging server's banner.
    readonly property color stagingBanner: "red"
    // The warning gradient of warning and error cards, orange to pink.
    readonly property color warningOrange: Qt.rgba(0.98, 0.50, 0.18, 1)
    readonly property color warningPink: Qt.rgba(0.94, 0.24, 0.52, 1)
    readonly property color storageModeWarningCard: Qt.rgba(115 / 255, 115 / 255, 115 / 255, 1)

    // The dashboard's sidebar.
    readonly property color sidebarBackground: Qt.rgba(48 / 255, 49 / 255, 0.2, 1)
    readonly property color sidebarAccent: Qt.rgba(254 / 255, 105 / 255, 0, 1)
    readonly property color sidebarOtherText: Qt.rgba(178 / 255, 179 / 255, 180 / 255, 1)
    readonly property color storageGaugeTrack: Qt.rgba(121 / 255, 122 / 255, 125 / 255, 1)

    // The media grid: the desktop's accent behind a highlighted name and in the rubber band, the
    // selection's glow and the dimming under a hovered cell's buttons.
    readonly property color selectionAccent: Qt.rgba(10 / 255, 132 / 255, 1, 1)
    readonly property color rubberBandFill: Qt.rgba(10 / 255, 132 / 255, 1, 0.2)
    readonly property color rubberBandBorder: Qt.rgba(10 / 255, 132 / 255, 1, 0.6)
    readonly property color selectionGlow: Qt.rgba(229 / 255, 98 / 255, 42 / 255, 0.45)
    readonly property color hoverDimming: Qt.rgba(0, 0, 0, 0.6)

    // The card that follows a finished sync.
    readonly property color syncCardSecondaryText: Qt.rgba(0.65, 0.65, 0.65, 1)
    readonly property color syncCardButton: Qt.rgba(0.3, 0.3, 0.3, 1)
    readonly property color syncCardCloseMark: Qt.rgba(0.6, 0.6, 0.6, 1)

    // The photo and video editors.
    readonly property color editorOrange: "#ff9500"
    readonly property color editorAccentPink: Qt.rgba(0.95, 0.28, 0.52, 1)
    readonly property color sliderTrack: Qt.rgba(1, 1, 1, 0.25)
    readonly property color filmstripBackground: Qt.rgba(0.15, 0.15, 0.15, 1)
    readonly property color filmstripOutside: Qt.rgba(0, 0, 0, 0.6)
    readonly property color filmstripHandle: Qt.rgba(1, 1, 1, 0.85)
    readonly property color filmstripSelection: "yellow"
    readonly property color videoTopShade: Qt.rgba(0, 0, 0, 0.75)
    readonly property color videoBottomShade: Qt.rgba(0, 0, 0, 0.85)

    // The sign-in screen's named colours.
    readonly property color functionalColorBgBlock: "#26262b"
    readonly property color functionalInputTextDefault: "#c9c9cf"
    readonly property color functionalInputTextAccent: "#ff8a3d"
    readonly property color functionalInputBgDefaultDark: "#151518"
    readonly property color functionalInputBorderAccent: "#ff8a3d"
    readonly property color functionalBtnPrimaryBgDisabled: "#3a3a40"
    readonly property color functionalBtnPrimaryTextDisabled: "#7c7c84"
    readonly property color functionalColorTextOrangePrimary: "#ff8a3d"
    readonly property color systemRed: "#ff3b30"
    readonly property color systemOrange: "#ff9500"
    // The password-reset sheet, as sRGB values and white levels.
    readonly property color resetSheetBackground: Qt.rgba(7 / 255, 7 / 255, 7 / 255, 1)
    readonly property color resetCard: Qt.rgba(0.185, 0.185, 0.185, 1)
    readonly property color resetSubtitle: Qt.rgba(0.6, 0.6, 0.6, 1)
    readonly property color resetFieldLabel: Qt.rgba(0.55, 0.55, 0.55, 1)
    readonly property color resetFieldText: Qt.rgba(0.1, 0.1, 0.1, 1)
    readonly property color resetEye: Qt.rgba(0.45, 0.45, 0.45, 1)
    readonly property color resetButtonDisabled: Qt.rgba(0.3, 0.3, 0.3, 1)
    readonly property color resetPrompt: Qt.rgba(0.5, 0.5, 0.5, 1)
    readonly property color resetLink: Qt.rgba(254 / 255, 105 / 255, 0, 1)
    readonly property color resetHint: Qt.rgba(0.94, 0.35, 0.35, 1)
    readonly property color resetAccentStart: Qt.rgba(1, 0.55, 0, 1)
    readonly property color resetAccentEnd: Qt.rgba(0.94, 0.24, 0.52, 1)
    // The account dialog, as sRGB values and white levels.
    readonly property color accountCard: Qt.rgba(115 / 255, 115 / 255, 115 / 255, 1)
    readonly property color accountRowFill: Qt.rgba(1, 1, 1, 0.18)
    readonly property color accountErrorText: Qt.rgba(1, 0.23, 0.19, 1)
    readonly property color accountSuccessStart: Qt.rgba(0.94, 0.24, 0.52, 1)
    readonly property color accountSuccessEnd: Qt.rgba(0.98, 0.50, 0.18, 1)
    readonly property color accountFieldText: Qt.rgba(0.1, 0.1, 0.1, 1)
    readonly property color accountEye: Qt.rgba(0.15, 0.15, 0.15, 1)
    readonly property color accountCancelButton: Qt.rgba(0.25, 0.25, 0.25, 1)
    readonly property color accountDisabledBase: Qt.rgba(0.22, 0.22, 0.22, 1)
    readonly property color accountFailureText: Qt.rgba(0.92, 0.92, 0.92, 1)
    readonly property color accountFailureBackdrop: Qt.rgba(0, 0, 0, 0.35)
    // The Google mark's four colours.
    readonly property color googleBlue: "#4285f4"
    readonly property color googleRed: "#ea4335"
    readonly property color googleYellow: "#fbbc05"
    readonly property color googleGreen: "#34a853"

    // The Feedback page.
    readonly property color feedbackPageBackground: Qt.rgba(37 / 255, 37 / 255, 39 / 255, 1)
    readonly property color feedbackCardBackground: Qt.rgba(30 / 255, 30 / 255, 31 / 255, 1)
    readonly property color feedbackChipSelected: Qt.rgba(1, 88 / 255, 88 / 255, 1)
    readonly property color feedbackChip: Qt.rgba(39 / 255, 39 / 255, 40 / 255, 1)
    readonly property color feedbackEditorText: Qt.rgba(178 / 255, 179 / 255, 180 / 255, 1)
    readonly property color feedbackPlaceholder: Qt.rgba(88 / 255, 89 / 255, 93 / 255, 1)
    readonly property color feedbackCounter: Qt.rgba(1, 1, 1, 0.45)
    readonly property color feedbackHint: Qt.rgba(1, 1, 1, 0.5)
    readonly property color feedbackAddTileText: Qt.rgba(1, 1, 1, 0.55)
    readonly property color feedbackDashedBorder: Qt.rgba(1, 1, 1, 0.35)
    readonly property color feedbackThumbnailCover: Qt.rgba(0, 0, 0, 0.7)
    readonly property color feedbackSubmitDisabled: Qt.rgba(48 / 255, 49 / 255, 51 / 255, 1)
    readonly property color feedbackSubmitTop: Qt.rgba(1, 162 / 255, 0, 1)
    readonly property color feedbackSubmitBottom: Qt.rgba(254 / 255, 105 / 255, 0, 1)
    readonly property color feedbackSubmitHoverTop: Qt.rgba(1, 196 / 255, 109 / 255, 1)
    readonly property color feedbackSubmitHoverBottom: Qt.rgba(1, 130 / 255, 10 / 255, 1)

    // The Device page.
    readonly property color firmwareCardLabel: Qt.rgba(0.9, 0.9, 0.9, 1)
    readonly property color firmwareRowSubtitle: Qt.rgba(0.5, 0.5, 0.5, 1)
    readonly property color firmwareRowChevron: Qt.rgba(0.4, 0.4, 0.4, 1)
    readonly property color firmwareNoDeviceSymbol: Qt.rgba(0.35, 0.35, 0.35, 1)
    readonly property color firmwareNoDeviceTitle: Qt.rgba(0.45, 0.45, 0.45, 1)
    readonly property color firmwareNoDeviceMessage: Qt.rgba(0.35, 0.35, 0.35, 1)
    readonly property color firmwareRecoverySymbol: Qt.rgba(1, 0.584, 0, 1)
    readonly property color firmwareUpdateNowText: Qt.rgba(0.85, 0.32, 0.24, 1)
    readonly property color firmwareUpdateNowFill: Qt.rgba(1, 1, 1, 0.94)
    readonly property color firmwareDialogDimming: Qt.rgba(0, 0, 0, 0.5)
    readonly property color firmwareProgressDimming: Qt.rgba(0, 0, 0, 0.55)
    readonly property color firmwareDialogCard: Qt.rgba(0.22, 0.22, 0.22, 1)
    readonly property color firmwareDialogMessage: Qt.rgba(0.75, 0.75, 0.75, 1)
    readonly property color firmwareDialogHint: Qt.rgba(0.45, 0.45, 0.45, 1)
    readonly property color firmwareErrorSymbol: Qt.rgba(0.45, 0.45, 0.45, 1)
    readonly property color firmwareCancelButton: Qt.rgba(0.25, 0.25, 0.25, 1)
    readonly property color firmwareCloseButton: Qt.rgba(0.3, 0.3, 0.3, 1)
    readonly property color firmwareProgressTrack: Qt.rgba(0.32, 0.32, 0.32, 1)
    readonly property color firmwareProgressWarning: Qt.rgba(0.6, 0.6, 0.6, 1)
    readonly property color firmwareProgressFill: Qt.rgba(1, 0.584, 0, 1)
    readonly property color firmwarePrimaryButton: Qt.rgba(1, 0.584, 0, 1)
    readonly property color firmwareWarningStart: Qt.rgba(0.98, 0.55, 0.18, 1)
    readonly property color firmwareWarningEnd: Qt.rgba(0.88, 0.35, 0.60, 1)

    // The media pages' sync-complete banner, as white levels.
    readonly property color syncBannerCard: Qt.rgba(0.15, 0.15, 0.15, 1)
    readonly property color syncBannerCount: Qt.rgba(0.65, 0.65, 0.65, 1)
    readonly property color syncBannerHint: Qt.rgba(0.55, 0.55, 0.55, 1)
    readonly property color syncBannerShadow: Qt.rgba(0, 0, 0, 0.5)
    // The media pages' picture viewer, as white levels and black at an opacity.
    readonly property color previewBackdrop: Qt.rgba(0, 0, 0, 0.92)
    readonly property color previewBottomShade: Qt.rgba(0, 0, 0, 0.6)
    readonly property color previewSpinner: Qt.rgba(0.6, 0.6, 0.6, 1)
    readonly property color previewCounter: Qt.rgba(0.75, 0.75, 0.75, 1)
    readonly property color previewCloseCircle: Qt.rgba(0.28, 0.28, 0.28, 1)
    readonly property color previewArrowCircle: Qt.rgba(0.25, 0.25, 0.25, 1)
    readonly property color previewArrowCircleDisabled: Qt.rgba(0.15, 0.15, 0.15, 1)
    readonly property color previewArrowDisabled: Qt.rgba(0.35, 0.35, 0.35, 1)
}
