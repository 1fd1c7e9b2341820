import QtQuick
import QtQuick.Controls.Basic as Basic
import QtQuick.Layouts
import Korvel.Ui
import Korvel.Update

// The About page: the version card with the update control, the Language row and the link rows,
// with the language picker and the update check's dialogs over them. AboutModel decides; this
// file lays it out.
Rectangle {
    id: page

    required property UpdatePageServices services
    readonly property AboutModel model: aboutModel

    color: AppPalette.functionalColorBgBody

    AboutModel {
        id: aboutModel
        services: page.services
    }

    GradientFill {
        id: cardGradient
        startColor: AppPalette.functionalBtnPrimaryBgDefaultOrange400
        endColor: AppPalette.functionalColorTextPinkPrimary
        start: Qt.point(0, 0.5)
        end: Qt.point(1, 0.5)
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 28
        spacing: 18

        Text {
            Layout.minimumHeight: 32
            text: aboutModel.title
            color: AppPalette.white
            font.pixelSize: 24
            font.weight: Font.DemiBold
            verticalAlignment: Text.AlignVCenter
        }

        GradientShape {
            objectName: "versionCard"
            Layout.fillWidth: true
            Layout.preferredHeight: cardRow.implicitHeight + 40
            fill: cardGradient
            radius: 12

            RowLayout {
                id: cardRow
                anchors.fill: parent
                anchors.leftMargin: 22
                anchors.rightMargin: 22
                anchors.topMargin: 20
                anchors.bottomMargin: 20
                spacing: 20

                Item {
                    Layout.preferredWidth: 40
                    Layout.preferredHeight: 40
                    Rectangle {
                        anchors.centerIn: parent
                        width: 30
                        height: 30
                        radius: 15
                        color: AppPalette.white
                        Text {
                            anchors.centerIn: parent
                            text: "\u21bb"
                            color: AppPalette.functionalBtnPrimaryBgDefaultOrange600
                            font.pixelSize: 20
                            font.bold: true
                        }
                    }
                }

                ColumnLayout {
                    spacing: 4
                    Layout.fillWidth: true
                    Text {
                        text: qsTr("Software Version")
                        color: AppPalette.white
                        opacity: 0.9
                        font.pixelSize: 11
                        font.weight: Font.DemiBold
                    }
                    Text {
                        objectName: "version"
                        Layout.fillWidth: true
                        text: "V" + aboutModel.versionString
                        textFormat: Text.PlainText
                        color: AppPalette.white
                        font.pixelSize: 40
                        font.bold: true
                        maximumLineCount: 1
                        fontSizeMode: Text.HorizontalFit
                        minimumPixelSize: 24
                        elide: Text.ElideRight
                    }
                }

                UpdateControl {
                    objectName: "updateControl"
                    Layout.alignment: Qt.AlignRight | Qt.AlignVCenter
                    model: aboutModel
                }
            }
        }

        AboutRow {
            objectName: "languageRow"
            Layout.fillWidth: true
            title: qsTr("Language")
            subtitle: aboutModel.currentLanguageName
            onClicked: aboutModel.openLanguagePicker()
        }

        Repeater {
            model: aboutModel.links
            AboutRow {
                required property var modelData
                required property int index
                objectName: "linkRow" + index
                Layout.fillWidth: true
                title: modelData.title
                subtitle: modelData.subtitle
                onClicked: aboutModel.openLink(index)
            }
        }

        Item {
            Layout.fillHeight: true
        }
    }

    OverlayLayer {
        objectName: "languagePickerLayer"
        anchors.fill: parent
        z: 100
        shown: aboutModel.showLanguagePicker
        dialog: LanguagePickerDialog {
            model: aboutModel
        }
    }

    OverlayLayer {
        id: checkLayer
        objectName: "checkResultLayer"
        anchors.fill: parent
        z: 100
        shown: aboutModel.updateCheckResult !== AboutModel.CheckResult.None

        // Keeps the dialog's kind and text while it fades out after the result was cleared.
        property int result: AboutModel.CheckResult.None
        property string message
        Connections {
            target: aboutModel
            function onUpdateCheckResultChanged() {
                if (aboutModel.updateCheckResult !== AboutModel.CheckResult.None) {
                    checkLayer.result = aboutModel.updateCheckResult
                    checkLayer.message = aboutModel.checkFailedMessage
                }
            }
        }

        dialog: SoftwareDialog {
            result: checkLayer.result
            message: checkLayer.message
            onDismiss: aboutModel.dismissCheckResult()
            onUpdate: aboutModel.updateFromDialog()
        }
    }
}
