import QtQuick
import QtQuick.Shapes
import Korvel.Ui

// What the page shows while a drag hovers over it and it can take an import: a dimmed rounded
// area with a dashed orange border, the drop symbol and "Drop to add". It never takes the drop
// or a click itself.
Item {
    id: zone

    readonly property real cornerRadius: 16
    // The stroke lies inside the border.
    readonly property real inset: 1

    Rectangle {
        anchors.fill: parent
        radius: zone.cornerRadius
        color: AppPalette.black
        opacity: 0.55
    }

    Shape {
        anchors.fill: parent
        antialiasing: true

        ShapePath {
            readonly property real r: zone.cornerRadius - zone.inset
            readonly property real x0: zone.inset
            readonly property real y0: zone.inset
            readonly property real x1: zone.width - zone.inset
            readonly property real y1: zone.height - zone.inset
            strokeColor: AppPalette.functionalBtnPrimaryBgDefaultOrange400
            strokeWidth: 2
            fillColor: AppPalette.clear
            strokeStyle: ShapePath.DashLine
            // 8 on, 6 off, in units of the line width.
            dashPattern: [4, 3]
            capStyle: ShapePath.FlatCap
            joinStyle: ShapePath.MiterJoin
            miterLimit: 10
            startX: x0 + r
            startY: y0
            PathLine { x: zone.width - zone.inset - zone.cornerRadius + zone.inset; y: zone.inset }
            PathArc { x: zone.width - zone.inset; y: zone.cornerRadius; radiusX: zone.cornerRadius - zone.inset; radiusY: zone.cornerRadius - zone.inset }
            PathLine { x: zone.width - zone.inset; y: zone.height - zone.cornerRadius }
            PathArc { x: zone.width - zone.cornerRadius; y: zone.height - zone.inset; radiusX: zone.cornerRadius - zone.inset; radiusY: zone.cornerRadius - zone.inset }
            PathLine { x: zone.cornerRadius; y: zone.height - zone.inset }
            PathArc { x: zone.inset; y: zone.height - zone.cornerRadius; radiusX: zone.cornerRadius - zone.inset; radiusY: zone.cornerRadius - zone.inset }
            PathLine { x: zone.inset; y: zone.cornerRadius }
            PathArc { x: zone.cornerRadius; y: zone.inset; radiusX: zone.cornerRadius - zone.inset; radiusY: zone.cornerRadius - zone.inset }
        }
    }

    Column {
        anchors.centerIn: parent
        spacing: 12

        TemplateIcon {
            anchors.horizontalCenter: parent.horizontalCenter
            source: "square.and.arrow.down.svg"
            size: 40
            color: AppPalette.functionalBtnPrimaryBgDefaultOrange400
        }

        Text {
            objectName: "dropZoneText"
            anchors.horizontalCenter: parent.horizontalCenter
            text: qsTr("Drop to add")
            color: AppPalette.white
            font.pixelSize: 16
            font.weight: Font.DemiBold
        }
    }
}
