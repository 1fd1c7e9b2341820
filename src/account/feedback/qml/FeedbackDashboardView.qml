import QtQuick
import QtQuick.Layouts
import Korvel.Device
import Korvel.Ui
import Korvel.Feedback
import Qt.labs.platform as Platform

// The Feedback page: the type chips, the text with its counter, up to two images and Submit, with
// the thank-you notice and the failure alert over it. What is allowed and what happens is decided
// by FeedbackPageModel; this file lays it out.
Item {
    id: view

    required property FeedbackDraft draft
    required property HIDDeviceManager hidManager

    readonly property FeedbackPageModel model: pageModel

    // Gives the keyboard to the type chip at place (after the chips were made anew).
    function focusChip(place) {
        const chip = chips.itemAt(place)
        if (chip)
            chip.keyArea.forceActiveFocus(Qt.TabFocusReason)
    }

    FeedbackPageModel {
        id: pageModel
        draft: view.draft
        hidManager: view.hidManager
    }

    Rectangle {
        anchors.fill: parent
        color: AppPalette.feedbackPageBackground
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 28
        spacing: 18

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 10

            Text {
                Layout.minimumHeight: 32
                text: pageModel.title
                color: AppPalette.textPrimary
                font.pixelSize: 24
                font.weight: Font.DemiBold
                verticalAlignment: Text.AlignVCenter
            }
            Text {
                Layout.fillWidth: true
                text: qsTr("Your feedback helps us improve our product. Please describe the details as much as possible; we will review every submission carefully.")
                color: AppPalette.textSecondary
                font.pixelSize: 13
                wrapMode: Text.Wrap
            }
        }

        Rectangle {
            objectName: "card"
            Layout.fillWidth: true
            Layout.fillHeight: true
            radius: 14
            color: AppPalette.feedbackCardBackground

            ColumnLayout {
                anchors.fill: parent
                anchors.margins: 24
                spacing: 24

                ColumnLayout {
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    spacing: 12

                    RowLayout {
                        spacing: 12

                        Text {
                            text: qsTr("Type")
                            color: AppPalette.textPrimary
                            font.pixelSize: 13
                            font.weight: Font.Medium
                        }
                        Repeater {
                            id: chips
                            model: pageModel.typeChips
                            delegate: Rectangle {
                                required property var modelData
                                required property int index
                                readonly property alias keyArea: chipArea
                                objectName: "typeChip"
                                implicitWidth: chipTitle.implicitWidth + 28
                                implicitHeight: chipTitle.implicitHeight + 12
                                radius: 6
                                color: modelData.selected ? AppPalette.feedbackChipSelected : AppPalette.feedbackChip

                                Text {
                                    id: chipTitle
                                    anchors.centerIn: parent
                                    text: modelData.title
                                    color: AppPalette.textPrimary
                                    font.pixelSize: 12
                                    font.weight: Font.DemiBold
                                }
                                FocusArea {
                                    id: chipArea
                                    objectName: "typeChipArea"
                                    ringRadius: 6
                                    onClicked: {
                                        // The chips are made anew for the new choice: the keyboard
                                        // goes on to the chip at the same place once it is there.
                                        if (visualFocus)
                                            Qt.callLater(view.focusChip, index)
                                        pageModel.chooseType(modelData.type)
                                    }

                                    HoverHandler {
                                        cursorShape: Qt.PointingHandCursor
                                    }
                                }
                            }
                        }
                    }

                    Rectangle {
                        Layout.fillWidth: true
                        Layout.fillHeight: true
                        Layout.minimumHeight: 150 + 16
                        radius: 10
                        color: AppPalette.feedbackPageBackground

                        FocusRing {
                            shown: editor.activeFocus
                            radius: 10 + gap
                        }

                        Flickable {
                            id: scroller
                            anchors.fill: parent
                            anchors.margins: 8
                            anchors.bottomMargin: 8 + counter.height
                            contentWidth: width
                            contentHeight: editor.implicitHeight
                            clip: true
                            boundsBehavior: Flickable.StopAtBounds

                            TextEdit {
                                id: editor
                                objectName: "editor"
                                width: scroller.width
                                leftPadding: 5
                                rightPadding: 5
                                topPadding: 8
                                bottomPadding: 8
                                text: view.draft.content
                                textFormat: TextEdit.PlainText
                                wrapMode: TextEdit.Wrap
                                color: AppPalette.feedbackEditorText
                                selectionColor: AppPalette.feedbackChipSelected
                                selectByMouse: true
                                activeFocusOnTab: true
                                font.pixelSize: 13
                                // Tab leaves the text for the next control rather than typing a tab.
                                Keys.onTabPressed: nextItemInFocusChain(true).forceActiveFocus(Qt.TabFocusReason)
                                Keys.onBacktabPressed: nextItemInFocusChain(false).forceActiveFocus(Qt.BacktabFocusReason)
                                onTextChanged: {
                                    const limited = pageModel.editContent(text)
                                    if (limited !== text) {
                                        const position = Math.min(cursorPosition, limited.length)
                                        text = limited
                                        cursorPosition = position
                                    }
                                }
                                onCursorRectangleChanged: {
                                    if (cursorRectangle.y < scroller.contentY)
                                        scroller.contentY = cursorRectangle.y
                                    else if (cursorRectangle.y + cursorRectangle.height > scroller.contentY + scroller.height)
                                        scroller.contentY = cursorRectangle.y + cursorRectangle.height - scroller.height
                                }
                            }
                        }

                        Connections {
                            target: view.draft
                            // A reset (after the notice) empties the editor too.
                            function onContentChanged() {
                                if (editor.text !== view.draft.content)
                                    editor.text = view.draft.content
                            }
                        }

                        Text {
                            objectName: "placeholder"
                            anchors.left: parent.left
                            anchors.right: parent.right
                            anchors.top: parent.top
                            leftPadding: 13
                            rightPadding: 13
                            topPadding: 16
                            bottomPadding: 16
                            visible: view.draft.content.length === 0
                            text: qsTr("Please enter your feedback, e.g., use case, issues encountered, expected improvements…")
                            color: AppPalette.feedbackPlaceholder
                            font.pixelSize: 13
                            wrapMode: Text.Wrap
                        }

                        Text {
                            id: counter
                            objectName: "counter"
                            anchors.right: parent.right
                            anchors.bottom: parent.bottom
                            anchors.margins: 8
                            text: pageModel.counterText
                            color: AppPalette.feedbackCounter
                            font.pixelSize: 11
                        }

                        MouseArea {
                            anchors.fill: parent
                            acceptedButtons: Qt.LeftButton
                            propagateComposedEvents: true
                            cursorShape: Qt.IBeamCursor
                            onPressed: (mouse) => {
                                editor.forceActiveFocus()
                                mouse.accepted = false
                            }
                        }
                    }
                }

                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 8

                    Row {
                        spacing: 6
                        Text {
                            text: qsTr("Upload Images")
                            color: AppPalette.textPrimary
                            font.pixelSize: 13
                            font.weight: Font.Medium
                        }
                        Text {
                            anchors.baseline: parent.children[0].baseline
                            text: qsTr("(Optional)")
                            color: AppPalette.feedbackHint
                            font.pixelSize: 12
                        }
                    }
                    Text {
                        Layout.fillWidth: true
                        text: qsTr("Up to 2 images can be uploaded. Supported formats: JPG, PNG.")
                        color: AppPalette.feedbackHint
                        font.pixelSize: 11
                        wrapMode: Text.Wrap
                    }
                    Row {
                        spacing: 12

                        Repeater {
                            model: pageModel.attachments
                            delegate: AttachmentThumbnail {
                                required property var modelData
                                objectName: "thumbnail"
                                attachmentId: modelData.id
                                source: modelData.thumbnail
                                hovered: pageModel.hoveredAttachmentId === modelData.id
                                onEntered: pageModel.hoverEntered(modelData.id)
                                onExited: pageModel.hoverExited(modelData.id)
                                onRemove: pageModel.removeAttachment(modelData.id)
                            }
                        }
                        AddImageTile {
                            objectName: "addImageTile"
                            visible: pageModel.canAddImage
                            onClicked: view.openPicker()
                        }
                    }
                }

                SubmitButton {
                    objectName: "submitButton"
                    submitting: view.draft.isSubmitting
                    enabled: pageModel.canSubmit
                    onClicked: pageModel.submit()
                }
            }
        }
    }

    // Several images at once on every desktop: the desktop's dialog, or Qt's widget dialog where
    // the desktop has none (Qt Quick's own picks one file only). Each opening has a dialog of its
    // own, made as it opens and gone once it has answered: a dialog kept for the next opening would
    // offer the last choice again in its name field, and Open would take those files again.
    Component {
        id: pickerComponent
        Platform.FileDialog {
            id: picker
            objectName: "imagePicker"
            fileMode: Platform.FileDialog.OpenFiles
            nameFilters: [qsTr("Images (*.jpg *.jpeg *.png *.JPG *.JPEG *.PNG)")]
            folder: pageModel.pickerFolder
            onAccepted: {
                pageModel.addFiles(picker.files)
                view.closePicker(picker)
            }
            onRejected: view.closePicker(picker)
        }
    }

    property Platform.FileDialog picker: null

    function openPicker() {
        if (view.picker)
            return
        view.picker = pickerComponent.createObject(view)
        view.picker.open()
    }

    function closePicker(dialog) {
        if (dialog === view.picker)
            view.picker = null
        dialog.destroy()
    }

    OverlayLayer {
        objectName: "noticeLayer"
        anchors.fill: parent
        z: 100
        shown: view.draft.showConfirmation
        dialog: Component {
            NoticeDialog {
                anchors.fill: parent
                message: QT_TRANSLATE_NOOP("NoticeDialog", "Thank you for your feedback. We will process it as soon as possible.")
                onConfirm: pageModel.confirmNotice()
            }
        }
    }

    OverlayLayer {
        objectName: "alertLayer"
        anchors.fill: parent
        z: 110
        shown: view.draft.hasSubmitError
        dialog: Component {
            SubmissionFailedAlert {
                anchors.fill: parent
                message: view.draft.submitError
                onClose: pageModel.dismissError()
            }
        }
    }
}
