import QtQuick
import QtQuick.Layouts
import Korvel.Ui

// The storage gauge: "Storage", a bar filled by the used share of the device volume, and how much
// of it is free.
ColumnLayout {
    id: gauge

    property real fraction: 0
    property string caption
    property color titleColor
    property color fillColor
    readonly property color trackColor: AppPalette.storageGaugeTrack

    spacing: 4

    Text {
        text: qsTr("Storage")
        color: gauge.titleColor
        font.pixelSize: 14
    }

    ColumnLayout {
        Layout.fillWidth: true
        spacing: 0

        Item {
            Layout.fillWidth: true
            Layout.preferredHeight: 5

            Rectangle {
                anchors.fill: parent
                radius: height / 2
                color: gauge.trackColor
            }

            Rectangle {
                objectName: "storageFill"
                width: parent.width * gauge.fraction
                height: parent.height
                radius: height / 2
                color: gauge.fillColor
            }
        }

        Text {
            objectName: "storageCaption"
            Layout.fillWidth: true
            Layout.minimumHeight: 16
            text: gauge.caption
            color: gauge.trackColor
            font.pixelSize: 12
            verticalAlignment: Text.AlignVCenter
            // One line under the bar: a caption too long for the column (large sizes, a longer
            // language) is set smaller rather than broken in the middle of a size.
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: 9
            elide: Text.ElideRight
        }
    }
}
