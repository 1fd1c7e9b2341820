import QtQuick
import QtQuick.Shapes
import Korvel.Ui

// The tile that opens the picker: a photo-plus icon and "Upload image" inside a dashed rounded
// border.
Item {
    id: tile

    signal clicked()

    width: 96
    height: 72

    Shape {
        anchors.fill: parent
        antialiasing: true

        ShapePath {
            strokeColor: AppPalette.feedbackDashedBorder
            strokeWidth: 1
            fillColor: AppPalette.clear
            strokeStyle: ShapePath.DashLine
            dashPattern: [4, 4]
            startX: 8.5
            startY: 0.5
            PathLine { x: tile.width - 8.5; y: 0.5 }
            PathArc { x: tile.width - 0.5; y: 8.5; radiusX: 8; radiusY: 8 }
            PathLine { x: tile.width - 0.5; y: tile.height - 8.5 }
            PathArc { x: tile.width - 8.5; y: tile.height - 0.5; radiusX: 8; radiusY: 8 }
            PathLine { x: 8.5; y: tile.height - 0.5 }
            PathArc { x: 0.5; y: tile.height - 8.5; radiusX: 8; radiusY: 8 }
            PathLine { x: 0.5; y: 8.5 }
            PathArc { x: 8.5; y: 0.5; radiusX: 8; radiusY: 8 }
        }
    }

    Column {
        anchors.centerIn: parent
        spacing: 6

        TemplateIcon {
            anchors.horizontalCenter: parent.horizontalCenter
            source: "icon_photo-plus.svg"
            size: 20
            color: AppPalette.feedbackAddTileText
        }
        // A translation longer than the tile is wide wraps inside its border.
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(implicitWidth, tile.width - 12)
            text: qsTr("Upload image")
            color: AppPalette.feedbackAddTileText
            font.pixelSize: 10
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
        }
    }

    // The keyboard's way to the picker: Tab brings the focus here and Space opens it.
    FocusArea {
        objectName: "addImageKeyArea"
        hoverEnabled: false
        onClicked: tile.clicked()
    }

    MouseArea {
        objectName: "addImageArea"
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: tile.clicked()
    }
}
