import QtQuick
import QtQuick.Layouts
import Korvel.Device
import Korvel.Edit
import Korvel.Media
import Korvel.PageKit
import Korvel.Ui
import Qt.labs.platform as Platform

// The Photos, Videos and Background page, one page for the three items: the header, then a state
// screen or the folder's files with the counter below. What it shows is decided by
// MediaBrowserModel; this file lays it out.
Item {
    id: page

    required property int item
    property bool isEditing: false
    property rect syncDoneCardAnchorFrame
    required property USBDeviceManager usbManager
    required property DeviceSyncManager syncManager
    required property StorageAccessCoordinator storageAccess
    // The dashboard showing the page; none on a page shown on its own.
    property PageHost dashboard: null
    // What the page works with beyond the device objects, and where it reports to the shell; the
    // page's own defaults when none is handed in.
    property MediaPageServices services: null
    readonly property MediaBrowserModel browser: browserModel
    // The grid's requests to re-edit a file and to preview it come from here.
    readonly property MediaGridController grid: gridView.controller

    signal showSystemLibraryTip()

    MediaBrowserModel {
        id: browserModel
        item: page.item
        usbManager: page.usbManager
        storageAccess: page.storageAccess
        services: page.services
        dashboard: page.dashboard
        onIsBusyChanged: page.isEditing = browserModel.isBusy
        onShowSystemLibraryTip: page.showSystemLibraryTip()
    }

    Rectangle {
        anchors.fill: parent
        color: AppPalette.functionalColorBgBody
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 28
        spacing: 18

        MediaHeader {
            Layout.fillWidth: true
            browser: browserModel
        }

        Item {
            objectName: "content"
            Layout.fillWidth: true
            Layout.fillHeight: true

            DropArea {
                objectName: "dropArea"
                anchors.fill: parent
                onEntered: (drag) => {
                    browserModel.isDropTargeted = true
                    if (!browserModel.importReady)
                        drag.accepted = false
                }
                onExited: browserModel.isDropTargeted = false
                onDropped: (drop) => {
                    browserModel.isDropTargeted = false
                    const dataType = browserModel.dropDataFormat(drop.urls, drop.formats)
                    const data = dataType !== "" ? drop.getDataAsArrayBuffer(dataType) : new ArrayBuffer(0)
                    if (browserModel.dropItems(drop.urls, dataType, data))
                        drop.acceptProposedAction()
                    else
                        drop.accepted = false
                }
            }

            ColumnLayout {
                anchors.fill: parent
                spacing: 18

                StateScreen {
                    objectName: "stateScreen"
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    visible: browserModel.screenTitle !== ""
                    symbol: browserModel.screenSymbol !== "" ? Qt.resolvedUrl(browserModel.screenSymbol + ".svg") : ""
                    title: browserModel.screenTitle
                    message: browserModel.screenMessage
                    buttonTitle: browserModel.screenButtonTitle
                    emphasised: browserModel.screenEmphasised
                    onButtonClicked: browserModel.pressScreenButton()
                }

                MediaGridView {
                    id: gridView
                    objectName: "mediaGrid"
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    visible: browserModel.showsListing && !browserModel.isFolderEmpty
                    browser: browserModel
                }

                Text {
                    objectName: "counter"
                    Layout.fillWidth: true
                    Layout.topMargin: 6
                    visible: browserModel.counterVisible
                    text: browserModel.counterText
                    color: browserModel.counterAtCapacity ? AppPalette.limitReachedRed : AppPalette.stateTitleGrey
                    font.pixelSize: 12
                    horizontalAlignment: Text.AlignHCenter
                }
            }

            DropZone {
                objectName: "dropZone"
                anchors.fill: parent
                opacity: browserModel.showsDropZone ? 1 : 0
                visible: opacity > 0

                Behavior on opacity {
                    NumberAnimation { duration: 150; easing.type: Easing.InOutQuad }
                }
            }
        }
    }

    // The file importer, opened by "From Files" once the capacity check has passed. Several files
    // go to the batch import on the Photos page, so this is the desktop's dialog, or Qt's widget
    // dialog where the desktop has none: Qt Quick's own picks one file only.
    //
    // Each import has a dialog of its own, made as it opens and gone once it has answered. A
    // dialog kept for the next import (by this page, whichever item it shows then) would open
    // where the last one left off, with the last file's name filled in, and Qt's widget dialog
    // would keep its name field's completion list, which pops up over the window when a folder's
    // listing arrives after the dialog has closed and takes the next click.
    Component {
        id: fileDialogComponent
        Platform.FileDialog {
            id: importer
            objectName: "fileDialog"
            title: qsTr("From Files")
            fileMode: browserModel.importerAllowsMany ? Platform.FileDialog.OpenFiles : Platform.FileDialog.OpenFile
            nameFilters: browserModel.importerNameFilters
            folder: browserModel.importerFolder
            onAccepted: {
                browserModel.importerClosed()
                browserModel.importFiles(importer.files)
                page.closeDialog(importer)
            }
            onRejected: {
                browserModel.importerClosed()
                page.closeDialog(importer)
            }
        }
    }

    // The photo library picker, opened by "From Photos" once the capacity check has passed: on
    // Linux the Pictures or Videos folder in a file dialog. Qt Quick's own file dialog picks one
    // file only; this one is the desktop's, or Qt's widget dialog where the desktop has none, and
    // both pick several. A dialog of its own for each choice, as the importer's.
    Component {
        id: pickerDialogComponent
        Platform.FileDialog {
            id: picker
            objectName: "pickerDialog"
            title: qsTr("Photos")
            fileMode: browserModel.pickerAllowsMany ? Platform.FileDialog.OpenFiles : Platform.FileDialog.OpenFile
            nameFilters: browserModel.pickerNameFilters
            folder: browserModel.pickerFolder
            onAccepted: {
                browserModel.pickFiles(picker.files)
                page.closeDialog(picker)
            }
            onRejected: {
                browserModel.pickerClosed()
                page.closeDialog(picker)
            }
        }
    }

    property Platform.FileDialog fileDialog: null
    property Platform.FileDialog pickerDialog: null

    function closeDialog(dialog) {
        if (dialog === page.fileDialog)
            page.fileDialog = null
        if (dialog === page.pickerDialog)
            page.pickerDialog = null
        dialog.destroy()
    }

    Connections {
        target: browserModel
        function onPresentationChanged() {
            if (browserModel.isImporting && !page.fileDialog) {
                page.fileDialog = fileDialogComponent.createObject(page)
                page.fileDialog.open()
            }
            if (browserModel.isPhotoPickerPresented && !page.pickerDialog) {
                page.pickerDialog = pickerDialogComponent.createObject(page)
                page.pickerDialog.open()
            }
        }
    }

    // A cell's Edit re-edits its file; a double click opens the viewer at it.
    Connections {
        target: gridView.controller
        function onEditRequested(file) { browserModel.reEditDeviceFile(file) }
        function onPreviewRequested(file, files) { browserModel.openPreview(file, files) }
    }

    // The full-size viewers: pictures in MediaPreviewView, videos in the video player. Each has the
    // keyboard while it shows, as a dialog: Tab goes round its own buttons, the viewer's keys work
    // wherever the focus is inside it, and the focus goes back to the cell that opened it.
    DialogFrame {
        objectName: "previewLayer"
        anchors.fill: parent
        z: 55
        visible: browserModel.preview.shown
        onRejected: browserModel.closePreview()

        Loader {
            id: previewHost
            objectName: "previewHost"
            anchors.fill: parent
            focus: true
            active: browserModel.preview.shown
            opacity: active ? 1 : 0
            sourceComponent: browserModel.preview.isVideo ? videoPreview : picturePreview

            Behavior on opacity {
                NumberAnimation { duration: 180; easing.type: Easing.InOutQuad }
            }
        }
    }

    Component {
        id: picturePreview
        MediaPreviewView {
            initialURL: browserModel.preview.url
            allFiles: browserModel.preview.files
            editableNames: browserModel.preview.editableNames
            onClosed: browserModel.closePreview()
            onEditRequested: (url) => browserModel.editFromPreview(url)
        }
    }

    Component {
        id: videoPreview
        VideoPlayerPreviewView {
            url: browserModel.preview.url
            allFiles: browserModel.preview.files
            editableNames: browserModel.preview.editableNames
            editEnabled: true
            onClosed: browserModel.closePreview()
            onEditRequested: (url) => browserModel.editFromPreview(url)
        }
    }

    // The crop editor over the page while a crop job is open. It has the keyboard as a dialog has:
    // Tab goes round its own controls only, never to the page's buttons it hides or the dimmed
    // sidebar, and Escape cancels as its Cancel does.
    DialogFrame {
        objectName: "cropEditorLayer"
        anchors.fill: parent
        z: 50
        visible: browserModel.hasCropEdit
        onRejected: if (editorHost.item) editorHost.item.controller.cancel()

        Loader {
            id: editorHost
            objectName: "cropEditorHost"
            anchors.fill: parent
            focus: true
            active: browserModel.hasCropEdit
            opacity: 0
            onLoaded: fadeIn.restart()

            NumberAnimation {
                id: fadeIn
                target: editorHost
                property: "opacity"
                from: 0
                to: 1
                duration: 200
                easing.type: Easing.InOutQuad
            }

            sourceComponent: PhotoEditView {
                image: browserModel.cropImage
                title: browserModel.cropTitle
                videoURL: browserModel.cropVideoURL
                initialCropRect: browserModel.cropInitialRect
                initialTrimStart: browserModel.cropInitialTrimStart
                initialTrimEnd: browserModel.cropInitialTrimEnd
                onCancelled: browserModel.cancelCropEdit()
                onConfirmed: (rect, trimStart, trimEnd) => browserModel.commitCropEdit(rect, trimStart, trimEnd)
            }
        }
    }

    BusyOverlay {
        objectName: "busyOverlay"
        anchors.fill: parent
        z: 60
        browser: browserModel
        opacity: browserModel.isConverting ? 1 : 0
        // Fading out, the overlay keeps the text of what it was busy with.
        Binding on message {
            value: browserModel.convertingMessage
            when: browserModel.isConverting
            restoreMode: Binding.RestoreNone
        }
        visible: opacity > 0

        Behavior on opacity {
            NumberAnimation { duration: 200; easing.type: Easing.InOutQuad }
        }
    }

    // The sync-complete banner; clicks pass through it.
    SyncBannerOverlay {
        objectName: "syncBannerOverlay"
        anchors.fill: parent
        z: 70
        banner: browserModel.syncBanner
    }

    Binding {
        target: browserModel.syncBanner
        property: "anchorFrame"
        value: page.syncDoneCardAnchorFrame
    }

    function updatePageFrame() {
        const frame = page.mapToItem(null, 0, 0, page.width, page.height)
        browserModel.syncBanner.pageFrame = Qt.rect(frame.x, frame.y, frame.width, frame.height)
    }
    onWidthChanged: updatePageFrame()
    onHeightChanged: updatePageFrame()
    onXChanged: updatePageFrame()
    onYChanged: updatePageFrame()
    Component.onCompleted: updatePageFrame()

    OverlayLayer {
        objectName: "deleteConfirmationLayer"
        anchors.fill: parent
        z: 90
        shown: browserModel.showDeleteConfirmation

        dialog: Component {
            DeleteConfirmationDialog {
                anchors.fill: parent
                title: gridView.controller.deleteTitle
                message: gridView.controller.deleteMessage
                onConfirmed: gridView.controller.deletePendingFiles()
                onCancelled: gridView.controller.cancelDelete()
            }
        }
    }

    OverlayLayer {
        objectName: "importFailedLayer"
        anchors.fill: parent
        z: 100
        shown: browserModel.hasImportError

        dialog: Component {
            ImportFailedDialog {
                anchors.fill: parent
                message: browserModel.importError
                onClose: browserModel.closeImportError()
            }
        }
    }
}
