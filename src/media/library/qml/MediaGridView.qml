import QtQuick
import QtQuick.Controls
import QtQuick.Window
import Korvel.Media
import Korvel.Ui

// The folder's files as a grid of round thumbnails: the columns, selection, rubber band, rename
// and delete are MediaGridController's; this file lays them out and passes the pointer and the
// keys on. Tab reaches the grid, where the ring marks the current cell: the arrow keys move it,
// Space selects it, Return opens its preview, Delete asks to delete the selection and Ctrl+A
// selects every file.
Item {
    id: root

    required property MediaBrowserModel browser
    readonly property MediaGridController controller: gridController
    // The grid itself has the keyboard (not a rename field in it).
    readonly property bool hasKeys: view.activeFocus && Window.activeFocusItem === view
    // A preview asked for from the keyboard hands it back to the grid when it closes.
    property bool previewAskedByKeys: false
    property bool previewFromKeys: false

    // Clipped here rather than in the grid, so that a selected cell's glow at the grid's edge
    // still shows.
    clip: true

    MediaGridController {
        id: gridController
        browser: root.browser
        areaWidth: root.width
        // The grid kept the keyboard while another page's files took the place of these (a page
        // opened from the sidebar): the first of the new ones is current, as Tab into it makes it.
        onCountChanged: root.enterByKeyboard()
    }

    // The grid itself has the keyboard (not a rename field in it): a cell is current.
    function enterByKeyboard() {
        if (view.activeFocus && Window.activeFocusItem === view)
            gridController.keyboardEntered()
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

    Connections {
        target: root.browser.preview
        function onChanged() {
            if (root.browser.preview.shown) {
                root.previewFromKeys = root.previewAskedByKeys
                root.previewAskedByKeys = false
            } else if (root.previewFromKeys) {
                root.previewFromKeys = false
                view.forceActiveFocus(Qt.TabFocusReason)
            }
        }
    }

    Connections {
        target: gridController
        function onCurrentChanged() {
            if (gridController.currentIndex >= 0)
                view.positionViewAtIndex(gridController.currentIndex, GridView.Contain)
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
        keyNavigationEnabled: false
        activeFocusOnTab: true
        cacheBuffer: 400
        ScrollBar.vertical: scrollBar

        onActiveFocusChanged: root.enterByKeyboard()

        Keys.onPressed: (event) => {
            // Keys a rename field leaves alone are not the grid's.
            if (!root.hasKeys)
                return
            const modifiers = event.modifiers & ~Qt.KeypadModifier
            if (event.matches(StandardKey.SelectAll)) {
                gridController.selectAll()
            } else if (modifiers !== Qt.NoModifier && modifiers !== Qt.ShiftModifier) {
                return
            } else if (event.key === Qt.Key_Left) {
                gridController.moveCurrent(-1, 0)
            } else if (event.key === Qt.Key_Right) {
                gridController.moveCurrent(1, 0)
            } else if (event.key === Qt.Key_Up) {
                gridController.moveCurrent(0, -1)
            } else if (event.key === Qt.Key_Down) {
                gridController.moveCurrent(0, 1)
            } else if (event.key === Qt.Key_Space) {
                gridController.pressCurrent(modifiers === Qt.ShiftModifier)
            } else if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
                root.previewAskedByKeys = gridController.currentIndex >= 0
                gridController.openCurrent()
            } else if (event.key === Qt.Key_Delete) {
                root.browser.pressDelete()
            } else {
                return
            }
            event.accepted = true
        }

        delegate: PhotoGridCell {
            grid: gridController
            showsKeyFocus: root.hasKeys && gridController.currentPath === path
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
