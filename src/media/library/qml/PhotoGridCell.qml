import QtQuick
import QtQuick.Window
import Korvel.Media
import Korvel.Ui

// One file of the grid: its round thumbnail over its name. Clicks on the circle and the name are
// taken by the grid (MediaGridView), which tells them apart; the cell shows the state it is
// given, the hover buttons, and the rename field while the file is renamed.
Item {
    id: cell

    required property string path
    required property string name
    required property url thumbnail
    required property bool isSelected
    required property bool isHighlighted
    required property bool isRenaming
    required property MediaGridController grid
    // The keyboard is on this cell.
    property bool showsKeyFocus: false

    readonly property int diameter: 170
    readonly property int nameHeight: 24
    readonly property int nameHorizontalPadding: 6
    readonly property bool isHovered: hover.hovered
    readonly property bool showsActions: isHovered && !isSelected
    property bool cancelling: false

    width: diameter
    height: diameter + 8 + nameHeight

    HoverHandler {
        id: hover
    }

    Item {
        id: circle
        objectName: "circle"
        width: cell.diameter
        height: cell.diameter

        // The selection's glow.
        Rectangle {
            anchors.centerIn: parent
            width: parent.width + 10
            height: width
            radius: width / 2
            color: AppPalette.selectionGlow
            opacity: cell.isSelected ? 1 : 0
            Behavior on opacity { NumberAnimation { duration: 200; easing.type: Easing.InOutQuad } }
        }

        Rectangle {
            anchors.fill: parent
            radius: width / 2
            color: AppPalette.black
        }

        Image {
            objectName: "thumbnail"
            anchors.fill: parent
            source: cell.thumbnail
            sourceSize: Qt.size(cell.diameter * Screen.devicePixelRatio, cell.diameter * Screen.devicePixelRatio)
            asynchronous: true
            cache: false
            fillMode: Image.PreserveAspectCrop
            smooth: true
        }

        Rectangle {
            objectName: "hoverDisc"
            anchors.fill: parent
            radius: width / 2
            color: AppPalette.hoverDimming
            opacity: cell.showsActions ? 1 : 0
            visible: opacity > 0
            Behavior on opacity { NumberAnimation { duration: 200; easing.type: Easing.InOutQuad } }
        }

        Loader {
            objectName: "actions"
            anchors.centerIn: parent
            active: cell.showsActions
            sourceComponent: Row {
                spacing: 24
                MediaActionButton {
                    objectName: "editButton"
                    imageName: "ic_media_edit"
                    label: qsTr("Edit")
                    onClicked: cell.grid.editFile(cell.path)
                }
                MediaActionButton {
                    objectName: "deleteButton"
                    imageName: "ic_media_delete"
                    label: qsTr("Delete")
                    onClicked: cell.grid.deleteFile(cell.path)
                }
            }
        }

        FocusRing {
            objectName: "keyRing"
            shown: cell.showsKeyFocus
            radius: width / 2
        }

        Rectangle {
            objectName: "ring"
            anchors.fill: parent
            radius: width / 2
            color: AppPalette.clear
            border.width: cell.isSelected ? 2 : 1
            border.color: cell.isSelected ? AppPalette.functionalBtnPrimaryBgDefaultOrange600
                                          : AppPalette.functionalColorTextBodyPrimary
        }
    }

    Rectangle {
        objectName: "nameBox"
        x: cell.nameHorizontalPadding
        y: cell.diameter + 8
        width: cell.diameter - 2 * cell.nameHorizontalPadding
        height: cell.nameHeight
        radius: 3
        color: cell.isHighlighted || cell.isRenaming ? AppPalette.selectionAccent : AppPalette.clear

        Text {
            objectName: "name"
            anchors.fill: parent
            anchors.leftMargin: 4
            anchors.rightMargin: 4
            visible: !cell.isRenaming
            text: cell.name
            textFormat: Text.PlainText
            elide: Text.ElideMiddle
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            color: cell.isHighlighted ? AppPalette.white : AppPalette.functionalColorTextBodyPrimary
            font.pixelSize: 16
        }

        Loader {
            anchors.fill: parent
            active: cell.isRenaming
            sourceComponent: TextInput {
                id: field
                objectName: "renameField"
                anchors.leftMargin: 4
                anchors.rightMargin: 4
                text: cell.grid.renameText
                color: AppPalette.white
                selectionColor: AppPalette.functionalBtnPrimaryBgDefaultOrange600
                font.pixelSize: 16
                horizontalAlignment: TextInput.AlignHCenter
                verticalAlignment: TextInput.AlignVCenter
                clip: true
                onTextEdited: cell.grid.renameText = text
                Component.onCompleted: {
                    cell.cancelling = false
                    selectAll()
                    forceActiveFocus()
                }
                Keys.onReturnPressed: cell.grid.commitRename()
                Keys.onEnterPressed: cell.grid.commitRename()
                Keys.onEscapePressed: (event) => {
                    cell.cancelling = true
                    cell.grid.cancelRename()
                    event.accepted = true
                }
                onActiveFocusChanged: {
                    if (activeFocus)
                        return
                    if (cell.cancelling)
                        cell.cancelling = false
                    else
                        cell.grid.commitRename()
                }
            }
        }
    }
}
