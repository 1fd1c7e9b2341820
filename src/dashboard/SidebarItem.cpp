/*
 * Keeps the fixed facts about each sidebar page in one table and answers the lookups from it. The
 * enum value is the index into the table, so the order of its rows matters and is checked while
 * compiling. Titles are stored as English keys and translated on request.
 */
#include "dashboard/SidebarItem.h"

#include <QCoreApplication>

#include <iterator>

namespace korvel {

namespace {

// The pointers refer to string literals, so the keys handed out by the functions below stay valid
// for the whole run.
struct ItemInfo {
    SidebarItem item;
    const char* caseName;
    const char* title;
    const char* pageTitle;
    const char* icon;
    int iconSize;
};

// The translation context of the titles is "SidebarItem".
constexpr ItemInfo infos[] = {
    { SidebarItem::worldTime, "worldTime", QT_TRANSLATE_NOOP("SidebarItem", "World Time"),
        QT_TRANSLATE_NOOP("SidebarItem", "World Time"), "ic_location", 24 },
    { SidebarItem::photos, "photos", QT_TRANSLATE_NOOP("SidebarItem", "Photos"),
        QT_TRANSLATE_NOOP("SidebarItem", "Photo Management"), "icon_photo", 20 },
    { SidebarItem::videos, "videos", QT_TRANSLATE_NOOP("SidebarItem", "Videos"),
        QT_TRANSLATE_NOOP("SidebarItem", "Video Management"), "icon_video", 20 },
    { SidebarItem::background, "background", QT_TRANSLATE_NOOP("SidebarItem", "Background"),
        QT_TRANSLATE_NOOP("SidebarItem", "Background Management"), "icon_photos", 20 },
    { SidebarItem::theme, "theme", QT_TRANSLATE_NOOP("SidebarItem", "Theme"), QT_TRANSLATE_NOOP("SidebarItem", "Theme"),
        "ic_theme", 20 },
    { SidebarItem::firmware, "firmware", QT_TRANSLATE_NOOP("SidebarItem", "Device"),
        QT_TRANSLATE_NOOP("SidebarItem", "Device Management"), "icon_setting", 20 },
    { SidebarItem::feedback, "feedback", QT_TRANSLATE_NOOP("SidebarItem", "Feedback"),
        QT_TRANSLATE_NOOP("SidebarItem", "Feedback"), "icon_comment", 20 },
    { SidebarItem::about, "about", QT_TRANSLATE_NOOP("SidebarItem", "About"), QT_TRANSLATE_NOOP("SidebarItem", "About"),
        "icon_info", 20 },
};

// Row i must describe the item with value i. If the rows for photos (1) and videos (2) changed
// places, the loop would stop at i = 1 and the build would fail.
constexpr bool tableInDeclarationOrder()
{
    for (int i = 0; i < int(std::size(infos)); ++i)
        if (static_cast<int>(infos[i].item) != i)
            return false;
    // The loop alone would accept a table that ends early: without the row for about, the other
    // seven still match. The number has to change together with the table.
    return std::size(infos) == 8;
}
static_assert(tableInDeclarationOrder());

// Expects one of the declared items; the index is not range-checked.
const ItemInfo& info(SidebarItem item)
{
    return infos[static_cast<int>(item)];
}

} // namespace

const QList<SidebarItem>& allSidebarItems()
{
    // Built on the first call from the table, so the list has the same order, and kept, so the
    // returned reference stays valid.
    static const QList<SidebarItem> items = [] {
        QList<SidebarItem> list;
        for (const auto& i : infos)
            list.append(i.item);
        return list;
    }();
    return items;
}

QString sidebarCaseName(SidebarItem item)
{
    return QString::fromLatin1(info(item).caseName);
}

// Returns the key untranslated; sidebarTitle gives the text to display.
const char* sidebarTitleKey(SidebarItem item)
{
    return info(item).title;
}

const char* sidebarPageTitleKey(SidebarItem item)
{
    return info(item).pageTitle;
}

QString sidebarTitle(SidebarItem item)
{
    // Looked up on each call, so a change of language shows at the next call. Without a
    // translation Qt returns the English key.
    return QCoreApplication::translate("SidebarItem", info(item).title);
}

QString sidebarPageTitle(SidebarItem item)
{
    return QCoreApplication::translate("SidebarItem", info(item).pageTitle);
}

QString sidebarIconName(SidebarItem item)
{
    return QString::fromLatin1(info(item).icon);
}

int sidebarIconSize(SidebarItem item)
{
    return info(item).iconSize;
}

} // namespace korvel
