import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Korvel.Ui

// A row of the About page: a title over a subtitle and a chevron, on a rounded card.
T.AbstractButton {
    id: row

    property string title
    property string subtitle

    focusPolicy: Qt.TabFocus

    FocusRing {

        shown: row.visualFocus

        radius: 12 + gap

    }
    leftPadding: 22
    rightPadding: 22
    topPadding: 28
    bottomPadding: 28
    implicitHeight: implicitContentHeight + topPadding + bottomPadding

    background: Rectangle {
        radius: 12
        color: AppPalette.functionalInputBgDefaultLight
        opacity: row.pressed ? 0.8 : 1
    }

    contentItem: RowLayout {
        spacing: 16
        ColumnLayout {
            spacing: 3
            Layout.fillWidth: true
            Text {
                Layout.fillWidth: true
                text: row.title
                textFormat: Text.PlainText
                color: AppPalette.white
                font.pixelSize: 15
                font.bold: true
                elide: Text.ElideRight
            }
            Text {
                Layout.fillWidth: true
                text: row.subtitle
                textFormat: Text.PlainText
                color: AppPalette.white
                opacity: 0.5
                font.pixelSize: 12
                elide: Text.ElideRight
            }
        }
        Text {
            text: "\u203a"
            color: AppPalette.white
            opacity: 0.4
            font.pixelSize: 22
            font.weight: Font.Medium
        }
    }
}
