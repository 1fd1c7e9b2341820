import QtQuick
import QtQuick.Layouts
import Korvel.Dashboard
import Korvel.Ui

// The sidebar: the header with the user, the page rows, and at its foot the sync-done card zone,
// the storage gauge and the sign-out row. The keyboard reaches the header, the page rows (one stop:
// the arrow keys then move to the previous or next page that can be opened) and the sign-out row.
ColumnLayout {
    id: sidebar

    required property MainDashboardModel model
    property url appIcon

    // Made once and shared by every row.
    readonly property color accent: AppPalette.sidebarAccent
    readonly property color selectedText: AppPalette.orange
    readonly property color otherText: AppPalette.sidebarOtherText
    readonly property color separator: AppPalette.radioOffGrey

    spacing: 0

    ColumnLayout {
        Layout.fillWidth: true
        spacing: 4

        SidebarHeader {
            Layout.fillWidth: true
            appIcon: sidebar.appIcon
            userName: sidebar.model.userName
            onClicked: sidebar.model.openAccountDialog()
        }

        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: 1
            color: sidebar.separator
        }

        ColumnLayout {
            id: rows
            objectName: "rows"
            Layout.fillWidth: true
            Layout.topMargin: 4
            spacing: 4
            activeFocusOnTab: true

            // Chooses the nearest row that can be opened before (step -1) or after (step 1) the
            // chosen one; the dashboard decides, as for a click.
            function move(step) {
                let current = -1
                for (let i = 0; i < rowRepeater.count; ++i) {
                    if (rowRepeater.itemAt(i) && rowRepeater.itemAt(i).isSelected)
                        current = i
                }
                for (let i = current + step; i >= 0 && i < rowRepeater.count; i += step) {
                    const row = rowRepeater.itemAt(i)
                    if (row && row.isEnabled) {
                        sidebar.model.clickRow(row.item)
                        return
                    }
                }
            }

            Keys.onUpPressed: rows.move(-1)
            Keys.onDownPressed: rows.move(1)

            Repeater {
                id: rowRepeater
                model: sidebar.model.rows

                SidebarRow {
                    required property int item
                    required property string name
                    required property string title
                    required property string icon
                    required property int iconSize
                    required property bool isEnabled
                    required property bool isSelected
                    required property bool isHighlighted
                    required property bool hasBadge

                    objectName: "row_" + name
                    Layout.fillWidth: true
                    rowTitle: title
                    iconName: icon
                    iconPixelSize: iconSize
                    rowEnabled: isEnabled
                    rowHighlighted: isHighlighted
                    showsBadge: hasBadge
                    accent: sidebar.accent
                    foreground: isSelected ? sidebar.selectedText : sidebar.otherText
                    focusRingShown: rows.activeFocus && isSelected
                    onClicked: sidebar.model.clickRow(item)
                    onHoverEntered: sidebar.model.hoverEntered(item)
                    onHoverExited: sidebar.model.hoverExited(item)
                }
            }
        }
    }

    Item {
        Layout.fillHeight: true
    }

    SyncDoneCardZone {
        Layout.fillWidth: true
        Layout.bottomMargin: 8
        model: sidebar.model
    }

    StorageInfoView {
        objectName: "storageGauge"
        visible: sidebar.model.showsStorageGauge
        Layout.fillWidth: true
        Layout.leftMargin: 16
        Layout.rightMargin: 16
        Layout.topMargin: 12
        Layout.bottomMargin: 12
        fraction: sidebar.model.storageFraction
        caption: sidebar.model.storageCaption
        titleColor: sidebar.otherText
        fillColor: sidebar.accent
    }

    Rectangle {
        Layout.fillWidth: true
        Layout.preferredHeight: 1
        color: sidebar.separator
    }

    SignOutRow {
        objectName: "signOutRow"
        Layout.fillWidth: true
        foreground: sidebar.otherText
        onClicked: sidebar.model.requestSignOut()
    }
}
