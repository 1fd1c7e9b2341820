import QtQuick

// The Theme page. Stands in until the theme page is built.
PagePlaceholder {
    required property QtObject hidManager

    title: qsTranslate("SidebarItem", "Theme")
}
