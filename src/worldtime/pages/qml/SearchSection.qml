import QtQuick
import QtQuick.Layouts
import QtQuick.Window
import Korvel.WorldTime
import Korvel.Ui

// The search field (or the limit text), the error line and the suggestion panel over what
// lies below. While the panel shows it holds the keyboard: Tab goes round the field and its clear
// control only, never to the city rows the panel covers, and Escape puts the panel away leaving
// the text. The keyboard leaving the section puts it away too, so a list that comes late never
// covers a row that has the focus.
TabFence {
    id: section

    required property WorldTimeViewModel model

    // The limit text took the place of the field while the field had the keyboard.
    signal fieldLeft()

    implicitHeight: column.implicitHeight
    holding: section.model.showSuggestions

    onActiveFocusChanged: if (!activeFocus) Qt.callLater(section.focusLeft)
    // From the clear control as from the field.
    Keys.onEscapePressed: (event) => {
        event.accepted = section.model.showSuggestions
        section.model.dismissSuggestions()
    }
    function focusLeft() {
        const focused = Window.activeFocusItem
        if (!focused || focused === Window.contentItem)
            return
        for (let item = focused; item; item = item.parent) {
            if (item === section)
                return
        }
        section.model.dismissSuggestions()
    }

    ColumnLayout {
        id: column
        width: parent.width
        spacing: 8

        Rectangle {
            Layout.fillWidth: true
            implicitHeight: field.implicitHeight + 16
            radius: 8
            color: AppPalette.functionalInputBgDefaultLight

            FocusRing {
                shown: input.activeFocus
            }

            RowLayout {
                id: field
                anchors.fill: parent
                anchors.leftMargin: 16
                anchors.rightMargin: 16
                spacing: 8

                Item {
                    implicitWidth: 16
                    implicitHeight: 16
                    RoundedImage {
                        anchors.fill: parent
                        visible: !section.model.isSearching
                        source: "ic_magnifyingglass.svg"
                        implicitWidth: 16
                        implicitHeight: 16
                        opacity: section.model.isLimitReached ? 0.5 : 1
                    }
                    BusyDots {
                        anchors.centerIn: parent
                        visible: section.model.isSearching
                    }
                }
                Text {
                    objectName: "limitText"
                    Layout.fillWidth: true
                    visible: section.model.isLimitReached
                    text: section.model.limitText
                    color: AppPalette.functionalColorTextBodySecondary
                    font.pixelSize: 14
                    wrapMode: Text.WordWrap
                }
                TextInput {
                    id: input
                    objectName: "searchField"
                    Layout.fillWidth: true
                    Layout.minimumHeight: 20
                    visible: !section.model.isLimitReached
                    // A field the limit text has replaced takes no input: it lets the keyboard
                    // go, and the page hands it on.
                    enabled: !section.model.isLimitReached
                    text: section.model.searchText
                    color: AppPalette.white
                    font.pixelSize: 14
                    verticalAlignment: TextInput.AlignVCenter
                    clip: true
                    activeFocusOnTab: true
                    onTextEdited: section.model.searchText = text
                    onAccepted: section.model.submit()
                    Keys.onUpPressed: section.model.moveSuggestionHighlight(-1)
                    Keys.onDownPressed: section.model.moveSuggestionHighlight(1)
                    onActiveFocusChanged: {
                        if (!activeFocus && section.model.isLimitReached) {
                            focus = false
                            section.fieldLeft()
                        }
                    }

                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        visible: input.text.length === 0
                        text: qsTr("Search location")
                        color: AppPalette.functionalColorTextBodyPrimary
                        font.pixelSize: 14
                    }
                }
                RoundedImage {
                    objectName: "clearSearch"
                    visible: !section.model.isLimitReached && section.model.showClearButton
                    source: "ic_clear.svg"
                    implicitWidth: 13
                    implicitHeight: 13
                    MouseArea {
                        anchors.fill: parent
                        onClicked: section.model.clear()
                    }
                    // From the keyboard the field, empty again, keeps the focus.
                    FocusArea {
                        objectName: "clearSearchKeyArea"
                        z: -1
                        ringRadius: width / 2
                        onClicked: {
                            section.model.clear()
                            input.forceActiveFocus(Qt.TabFocusReason)
                        }
                    }
                }
            }
        }

        Text {
            objectName: "errorLine"
            Layout.leftMargin: 4
            Layout.rightMargin: 4
            Layout.fillWidth: true
            visible: text.length > 0
            text: section.model.errorText
            textFormat: Text.PlainText
            color: AppPalette.errorRed
            font.pixelSize: 11
            wrapMode: Text.WordWrap
        }
    }

    Rectangle {
        objectName: "suggestionPanel"
        y: 44
        width: parent.width
        height: panel.implicitHeight + 8
        visible: section.model.showSuggestions
        radius: 14
        color: AppPalette.grey16

        Column {
            id: panel
            width: parent.width

            Text {
                leftPadding: 16
                topPadding: 14
                bottomPadding: 6
                text: qsTr("Search Results")
                color: AppPalette.grey50
                font.pixelSize: 11
                font.weight: Font.Medium
            }
            Repeater {
                model: section.model.suggestions
                delegate: SuggestionRow {
                    required property int index
                    width: panel.width
                    highlighted: index === section.model.highlightedSuggestion
                    onClicked: section.model.chooseSuggestion(index)
                }
            }
        }
    }
}
