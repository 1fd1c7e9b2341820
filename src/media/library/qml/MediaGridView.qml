import QtQuick
import QtQuick.Controls
import Korvel.Media
import Korvel.Ui

// The folder's files as a grid of round thumbnails: the columns, selection, rubber band, rename
// and delete are MediaGridController's; this file lays them out and passes the pointer on.
Item {
    id: root

    required property MediaBrowserModel browser
    readonly property MediaGridController controller: gridController

    // Clipped here rather than in the grid, so that a selected cell's glow at the grid's edge
    // still shows.
    clip: true

    MediaGridController {
        id: gridController
        browser: root.browser
        areaWidth: root.width
    }

    // The scroll area reaches 8 points beyond the page content on each side. All of it takes
    // clicks on circles and names, clicks on empty grid, the band and the wheel.
    MouseArea {
        id: pointer
        objectName: "gridPointer"
        anchors.fill: parent
        anchors.leftMargin: -8
        anchors.rightMargin: -8
        acceptedButtons: Qt.LeftButton
        preventStealing: true

        property point start
        property bool banding: false
        property string pendingCircle: ""
        property bool pendingShift: false

        function contentPoint(mouse) {
            return pointer.mapToItem(view.contentItem, mouse.x, mouse.y)
        }

        onWheel: (wheel) => {
            const step = wheel.pixelDelta.y !== 0 ? wheel.pixelDelta.y : wheel.angleDelta.y / 120 * 60
            const top = view.originY
            const bottom = Math.max(top, view.originY + view.contentHeight - view.height)
            view.contentY = Math.max(top, Math.min(bottom, view.contentY - step))
        }
        onPressed: (mouse) => {
            start = contentPoint(mouse)
            banding = false
        }
        onPositionChanged: (mouse) => {
            if (gridController.dragTo(start, contentPoint(mouse), (mouse.modifiers & Qt.ShiftModifier) !== 0))
                banding = true
        }
        onReleased: {
            if (banding)
                gridController.endDrag()
        }
        onClicked: (mouse) => {
            if (banding)
                return
            const p = contentPoint(mouse)
            const path = gridController.cellAt(p)
            if (path === "") {
                gridController.clickOnEmptyGrid()
            } else if (gridController.isOnName(path, p)) {
                gridController.nameTap(path)
            } else {
                // A second click soon after is a double click: the single one waits for it.
                pendingCircle = path
                pendingShift = (mouse.modifiers & Qt.ShiftModifier) !== 0
                singleClick.restart()
            }
        }
        onDoubleClicked: (mouse) => {
            const p = contentPoint(mouse)
            const path = gridController.cellAt(p)
            if (path !== "" && !gridController.isOnName(path, p)) {
                singleClick.stop()
                gridController.circleDoubleTap(path)
            }
        }

        Timer {
            id: singleClick
            interval: Qt.styleHints.mouseDoubleClickInterval
            onTriggered: gridController.circleTap(pointer.pendingCircle, pointer.pendingShift)
        }
    }

    GridView {
        id: view
        objectName: "grid"
        // The columns come from the controller and sit centred; the 24-point gap after the last
        // one lies outside.
        x: (root.width - (194 * gridController.columns - 24)) / 2
        width: 194 * gridController.columns
        height: root.height
        model: gridController
        cellWidth: 194
        cellHeight: 170 + 8 + 24 + 24
        header: Item { height: 12 }
        footer: Item { height: 12 }
        boundsBehavior: Flickable.StopAtBounds
        // A drag draws the band; the wheel scrolls (above).
        interactive: false
        cacheBuffer: 400
        ScrollBar.vertical: scrollBar

        delegate: PhotoGridCell {
            grid: gridController
            onXChanged: gridController.setCellFrame(path, Qt.rect(x, y, width, height))
            onYChanged: gridController.setCellFrame(path, Qt.rect(x, y, width, height))
            Component.onCompleted: gridController.setCellFrame(path, Qt.rect(x, y, width, height))
            Component.onDestruction: gridController.removeCellFrame(path)
        }

        Rectangle {
            objectName: "rubberBand"
            parent: view.contentItem
            z: 10
            visible: gridController.hasDragRect
            x: gridController.dragRect.x
            y: gridController.dragRect.y
            width: Math.max(1, gridController.dragRect.width)
            height: Math.max(1, gridController.dragRect.height)
            color: AppPalette.rubberBandFill
            border.width: 1
            border.color: AppPalette.rubberBandBorder
        }
    }

    ScrollBar {
        id: scrollBar
        anchors.right: parent.right
        height: parent.height
        policy: ScrollBar.AsNeeded
    }
}
