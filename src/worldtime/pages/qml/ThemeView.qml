import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korvel.Device
import Korvel.WorldTime
import Korvel.Ui

// The Theme page: the three themes, a preview of the picked one, Cancel and Save, and the notice
// after a switch. Every decision is the view model's; this file lays it out.
Item {
    id: page

    required property HIDDeviceManager hidManager
    readonly property ThemeViewModel model: viewModel

    ThemeViewModel {
        id: viewModel
        hidManager: page.hidManager
    }

    Component.onCompleted: viewModel.appear()
    Component.onDestruction: viewModel.disappear()

    // Cancel and Save leave the button row out of reach once pressed (nothing left to save, or a
    // save running): a keyboard that pressed one goes on at the row of the theme now picked.
    function focusPickedRow() {
        const row = themeRows.itemAt(Math.max(0, viewModel.selection - 1))
        if (row)
            row.takeKeyFocus()
    }

    Rectangle {
        anchors.fill: parent
        color: AppPalette.functionalColorBgBody
    }

    NoDevicePlaceholder {
        objectName: "noDevice"
        anchors.fill: parent
        visible: !viewModel.isConnected
        message: qsTr("Connect the ombrix device to change the theme.")
    }

    Flickable {
        id: scroller
        objectName: "content"
        anchors.fill: parent
        visible: viewModel.isConnected
        contentWidth: width
        contentHeight: column.implicitHeight + 64
        clip: true
        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }
        // Whatever the keyboard reaches is scrolled into view.
        FocusInView { flickable: scroller }

        ColumnLayout {
            id: column
            x: 36
            y: 32
            width: scroller.width - 72
            spacing: 16

            Text {
                Layout.minimumHeight: 32
                text: viewModel.title
                color: AppPalette.white
                font.pixelSize: 24
                font.weight: Font.DemiBold
            }

            RowLayout {
                Layout.fillWidth: true
                spacing: 16

                ColumnLayout {
                    Layout.alignment: Qt.AlignTop
                    Layout.preferredWidth: 320
                    Layout.maximumWidth: 320
                    spacing: 12
                    Repeater {
                        id: themeRows
                        model: viewModel.themeKeys
                        delegate: ThemeRow {
                            required property int index
                            required property string modelData
                            objectName: "themeRow_" + modelData
                            Layout.fillWidth: true
                            name: viewModel.themeNames[index]
                            picture: "theme_index_" + modelData + ".svg"
                            isSelected: viewModel.selection === index + 1
                            onSelect: viewModel.select(index + 1)
                            onStep: (step) => themeRows.itemAt(viewModel.selectNext(index + 1, step) - 1).takeKeyFocus()
                        }
                    }
                }

                Rectangle {
                    Layout.alignment: Qt.AlignTop
                    Layout.fillWidth: true
                    implicitWidth: preview.implicitWidth + 64
                    implicitHeight: preview.implicitHeight + 48
                    radius: 8
                    color: AppPalette.previewPanel
                    border.width: 1
                    border.color: AppPalette.functionalInputBorderDefault

                    ColumnLayout {
                        id: preview
                        anchors.centerIn: parent
                        spacing: 48

                        Text {
                            Layout.alignment: Qt.AlignHCenter
                            text: qsTr("Preview")
                            color: AppPalette.functionalColorTextBodyPrimary
                            font.pixelSize: 18
                            font.weight: Font.DemiBold
                        }
                        RowLayout {
                            Layout.alignment: Qt.AlignHCenter
                            spacing: 32
                            Repeater {
                                model: ["index", "timer"]
                                delegate: PreviewTile {
                                    required property string modelData
                                    objectName: "previewTile_" + modelData
                                    picture: viewModel.selection === 0 ? ""
                                        : "theme_" + modelData + "_" + viewModel.themeKeys[viewModel.selection - 1] + ".svg"
                                }
                            }
                        }
                        RowLayout {
                            objectName: "buttonRow"
                            Layout.alignment: Qt.AlignHCenter
                            spacing: 12
                            opacity: viewModel.buttonsVisible ? 1 : 0
                            enabled: viewModel.buttonsEnabled
                            Behavior on opacity { NumberAnimation { duration: 150; easing.type: Easing.InOutQuad } }

                            ThemeSecondaryButton {
                                id: cancelButton
                                objectName: "cancelButton"
                                title: qsTr("Cancel")
                                onClicked: {
                                    const fromKeys = cancelButton.hasKeyFocus
                                    viewModel.cancel()
                                    if (fromKeys)
                                        page.focusPickedRow()
                                }
                            }
                            ThemePrimaryButton {
                                id: saveButton
                                objectName: "saveButton"
                                title: qsTr("Save")
                                isLoading: viewModel.isSaving
                                onClicked: {
                                    const fromKeys = saveButton.hasKeyFocus
                                    viewModel.saveTheme()
                                    if (fromKeys)
                                        page.focusPickedRow()
                                }
                            }
                        }
                    }
                }
            }
        }
    }

    NoticeDialog {
        objectName: "savedNotice"
        anchors.fill: parent
        visible: viewModel.showSavedDialog
        message: QT_TRANSLATE_NOOP("NoticeDialog", "Theme updated.")
        onConfirm: viewModel.confirmNotice()
    }
}
