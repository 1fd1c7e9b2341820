import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korvel.Device
import Korvel.WorldTime
import Korvel.Ui

// The World Time page: the location banner, then either the no-device placeholder or the title,
// the search section and the city area (or the no-internet card). Every decision is the view
// model's; this file lays it out.
Item {
    id: page

    required property WorldTimeManager worldTimeManager
    required property HIDDeviceManager hidManager
    readonly property WorldTimeViewModel model: viewModel

    WorldTimeViewModel {
        id: viewModel
        manager: page.worldTimeManager
        hidManager: page.hidManager
    }

    Component.onCompleted: viewModel.appear()
    Component.onDestruction: viewModel.disappear()

    Rectangle {
        anchors.fill: parent
        color: AppPalette.functionalColorBgBody
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        LocationBanner {
            objectName: "locationBanner"
            Layout.fillWidth: true
            Layout.leftMargin: 36
            Layout.rightMargin: 36
            Layout.topMargin: 20
            visible: viewModel.showLocationBanner
            onOpenSettings: viewModel.openSettings()
        }

        NoDevicePlaceholder {
            objectName: "noDevice"
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: !viewModel.isConnected
            message: qsTr("Connect the ombrix device to manage world time.")
        }

        Flickable {
            id: scroller
            objectName: "content"
            Layout.fillWidth: true
            Layout.fillHeight: true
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

                SearchSection {
                    id: search
                    objectName: "searchSection"
                    Layout.fillWidth: true
                    z: 10
                    model: viewModel
                    // The sixth city took the field away: the keyboard goes to the list, where a
                    // city can be deleted to make room.
                    onFieldLeft: Qt.callLater(cityArea.focusRow, 0)
                }

                CityArea {
                    id: cityArea
                    objectName: "cityArea"
                    Layout.fillWidth: true
                    visible: viewModel.isNetworkAvailable
                    model: viewModel
                }

                NoInternetCard {
                    objectName: "noInternet"
                    Layout.fillWidth: true
                    visible: !viewModel.isNetworkAvailable
                    onTryAgain: viewModel.tryAgain()
                }
            }
        }
    }
}
