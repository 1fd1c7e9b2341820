import QtQuick

// The World Time page. Stands in until the world-time page is built; it receives what that page
// will receive.
PagePlaceholder {
    required property QtObject worldTimeManager
    required property QtObject hidManager

    title: qsTranslate("SidebarItem", "World Time")
}
