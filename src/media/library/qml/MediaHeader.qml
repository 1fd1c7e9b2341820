import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Korvel.Media
import Korvel.Ui

// The media page's header row: the title, the delete button while files are selected, the help
// button on Videos, and the two import buttons.
RowLayout {
    id: header

    required property MediaBrowserModel browser

    spacing: 16

    Text {
        objectName: "pageTitle"
        Layout.minimumHeight: 32
        text: header.browser.pageTitle
        color: AppPalette.textPrimary
        font.pixelSize: 24
        font.weight: Font.DemiBold
        verticalAlignment: Text.AlignVCenter
    }

    Item {
        Layout.fillWidth: true
    }

    AbstractButton {
        objectName: "deleteButton"
        visible: header.browser.deleteButtonVisible
        focusPolicy: Qt.TabFocus
        FocusRing {
            shown: parent.visualFocus
            radius: 6
        }
        background: null
        contentItem: Row {
            spacing: 4

            TemplateIcon {
                anchors.verticalCenter: parent.verticalCenter
                source: "trash.svg"
                color: AppPalette.destructiveRed
                size: 14
            }

            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: header.browser.deleteButtonText
                color: AppPalette.destructiveRed
                font.pixelSize: 13
                font.weight: Font.Medium
            }
        }
        onClicked: header.browser.pressDelete()
    }

    AbstractButton {
        objectName: "helpButton"
        visible: header.browser.showsHelpButton
        focusPolicy: Qt.TabFocus
        FocusRing {
            shown: parent.visualFocus
            radius: 6
        }
        hoverEnabled: true
        background: null
        contentItem: TemplateIcon {
            source: "questionmark.circle.svg"
            color: AppPalette.textSecondary
            size: 16
        }
        ToolTip.visible: hovered
        ToolTip.text: header.browser.helpTooltip
        onClicked: header.browser.pressHelp()
    }

    ImportButtonLabel {
        objectName: "fromFilesButton"
        title: qsTr("From Files")
        iconSource: "ic_btn_folder.svg"
        iconWidth: 12.13
        topColor: AppPalette.functionalBtnPrimaryBgDefaultOrange400
        bottomColor: AppPalette.functionalBtnPrimaryBgDefaultOrange600
        enabled: header.browser.importButtonsEnabled
        onClicked: header.browser.pressFromFiles()
    }

    ImportButtonLabel {
        objectName: "fromPhotosButton"
        title: qsTr("From Photos")
        iconSource: "ic_btn_photo.svg"
        iconWidth: 12
        topColor: AppPalette.functionalColorTextPinkPrimary
        bottomColor: AppPalette.colorPink600
        enabled: header.browser.importButtonsEnabled
        onClicked: header.browser.pressFromPhotos()
    }
}
