import QtQuick

// A two-colour linear gradient across a shape's bounding box. start and end are in unit
// coordinates of the box: (0, 0) is the top-leading corner, (1, 1) the bottom-trailing one.
QtObject {
    property color startColor: AppPalette.textPrimary
    property color endColor: AppPalette.textPrimary
    property point start: Qt.point(0, 0)
    property point end: Qt.point(1, 1)
}
