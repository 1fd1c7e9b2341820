/*
 * Describes the dashboard's pages in one constant table and answers questions about a page from
 * its row. Each getter goes through info(), which uses the enumerator's value as the row index, so
 * the table must stay in the order of the enumeration; a compile-time check enforces that. Titles
 * are stored as untranslated keys and translated only when asked for.
 */
#include "pagekit/SidebarItem.h"

#include <QCoreApplication>

#include <iterator>

namespace korvel {

namespace {

// One page's row. The last two fields have defaults, so a row names them only when it differs;
// theme has to write out its badge of none to reach the firmware version 2 behind it.
struct ItemInfo {
    SidebarItem item;
    const char* caseName;
    const char* title;
    const char* pageTitle;
    const char* icon;
    int iconSize;
    PageKind page;
    SidebarAccess access;
    SidebarBadge badge = SidebarBadge::none;
    int minimumFirmwareMajor = 0;
};

// The pages of the dashboard. A new page is a row here (and its case in the enumerations) and its
// component in the dashboard's view. The translation context of the titles is "SidebarItem".
constexpr ItemInfo infos[] = {
    { SidebarItem::worldTime, "worldTime", QT_TRANSLATE_NOOP("SidebarItem", "World Time"),
        QT_TRANSLATE_NOOP("SidebarItem", "World Time"), "ic_location", 24, PageKind::WorldTime, SidebarAccess::always },
    { SidebarItem::photos, "photos", QT_TRANSLATE_NOOP("SidebarItem", "Photos"),
        QT_TRANSLATE_NOOP("SidebarItem", "Photo Management"), "icon_photo", 20, PageKind::Media,
        SidebarAccess::deviceReady },
    { SidebarItem::videos, "videos", QT_TRANSLATE_NOOP("SidebarItem", "Videos"),
        QT_TRANSLATE_NOOP("SidebarItem", "Video Management"), "icon_video", 20, PageKind::Media,
        SidebarAccess::deviceReady },
    { SidebarItem::background, "background", QT_TRANSLATE_NOOP("SidebarItem", "Background"),
        QT_TRANSLATE_NOOP("SidebarItem", "Background Management"), "icon_photos", 20, PageKind::Media,
        SidebarAccess::deviceReady },
    { SidebarItem::theme, "theme", QT_TRANSLATE_NOOP("SidebarItem", "Theme"), QT_TRANSLATE_NOOP("SidebarItem", "Theme"),
        "ic_theme", 20, PageKind::Theme, SidebarAccess::deviceConnected, SidebarBadge::none, 2 },
    { SidebarItem::firmware, "firmware", QT_TRANSLATE_NOOP("SidebarItem", "Device"),
        QT_TRANSLATE_NOOP("SidebarItem", "Device Management"), "icon_setting", 20, PageKind::Firmware,
        SidebarAccess::deviceConnected, SidebarBadge::firmwareUpdate },
    { SidebarItem::feedback, "feedback", QT_TRANSLATE_NOOP("SidebarItem", "Feedback"),
        QT_TRANSLATE_NOOP("SidebarItem", "Feedback"), "icon_comment", 20, PageKind::Feedback,
        SidebarAccess::deviceConnected },
    { SidebarItem::about, "about", QT_TRANSLATE_NOOP("SidebarItem", "About"), QT_TRANSLATE_NOOP("SidebarItem", "About"),
        "icon_info", 20, PageKind::About, SidebarAccess::always, SidebarBadge::appUpdate },
};

// Checks at compile time that row i describes the enumerator with value i. Were theme (4) placed
// in row 3, the loop would return false at i = 3 and the build would stop.
constexpr bool tableInDeclarationOrder()
{
    for (int i = 0; i < int(std::size(infos)); ++i)
        if (static_cast<int>(infos[i].item) != i)
            return false;
    // The loop cannot notice a row missing at the end, so the count is checked as well; it changes
    // with every page added or removed.
    return std::size(infos) == 8;
}
static_assert(tableInDeclarationOrder());

// The value is used as an index without a range check, so the item must be a declared enumerator
// and not a number cast from elsewhere.
const ItemInfo& info(SidebarItem item)
{
    return infos[static_cast<int>(item)];
}

} // namespace

const QList<SidebarItem>& allSidebarItems()
{
    // Built on the first call and kept for the rest of the program, so callers may hold on to the
    // reference.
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
    // Looked up anew on each call, so a caller that keeps the text must ask again after the
    // language changes. The context must match the one in the table's QT_TRANSLATE_NOOP marks, or
    // the lookup returns the English key.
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

PageKind sidebarPageKind(SidebarItem item)
{
    return info(item).page;
}

SidebarAccess sidebarAccess(SidebarItem item)
{
    return info(item).access;
}

SidebarBadge sidebarBadge(SidebarItem item)
{
    return info(item).badge;
}

int sidebarMinimumFirmwareMajor(SidebarItem item)
{
    return info(item).minimumFirmwareMajor;
}

} // namespace korvel
