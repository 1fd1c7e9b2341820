import QtQuick
import Korvel.Ui

// The capsule behind the editor's header buttons: orange, or the orange-to-pink gradient for the
// main action. The editor draws it as a plain rounded rectangle, crisper over the picture than the
// dialogs' painted capsule.
Rectangle {
    id: capsule

    property bool pressed: false
    property bool accent: false

    radius: 20
    color: AppPalette.editorOrange
    gradient: accent ? accentGradient : null
    opacity: pressed ? 0.75 : 1

    Gradient {
        id: accentGradient
        orientation: Gradient.Horizontal
        GradientStop { position: 0; color: AppPalette.editorOrange }
        GradientStop { position: 1; color: AppPalette.editorAccentPink }
    }
}
