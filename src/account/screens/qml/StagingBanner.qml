import QtQuick
import Korvel.Account
import Korvel.Ui

// The red strip that tells the staging server is in use. While production is in use it shows
// nothing and takes no space.
Rectangle {
    id: banner
    objectName: "stagingBanner"

    readonly property bool isStaging: bannerModel.isStaging

    implicitHeight: isStaging ? label.implicitHeight + 12 : 0
    visible: isStaging
    color: AppPalette.stagingBanner

    StagingBannerModel {
        id: bannerModel
    }

    Text {
        id: label
        objectName: "stagingText"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        horizontalAlignment: Text.AlignHCenter
        text: qsTr("STAGING SERVER — not production")
        color: AppPalette.textPrimary
        font.pixelSize: 12
        font.bold: true
    }
}
