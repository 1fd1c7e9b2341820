import QtQuick

// The frame of a page whose content is not built yet: its heading on the page background.
Item {
    id: page

    property string title

    Text {
        objectName: "pageTitle"
        x: 40
        y: 32
        text: page.title
        color: AppPalette.textPrimary
        font.pixelSize: 24
        font.weight: Font.DemiBold
    }
}
