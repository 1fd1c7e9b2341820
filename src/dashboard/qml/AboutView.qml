import QtQuick
import Korvel.Ui

// The About page. Stands in until the About page is built.
PagePlaceholder {
    required property QtObject updateManager

    title: qsTranslate("SidebarItem", "About")
}
