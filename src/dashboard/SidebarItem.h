#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace korvel {

namespace sidebar {
Q_NAMESPACE
QML_NAMED_ELEMENT(SidebarItem)

// The dashboard's pages, in the order of the sidebar's rows.
enum class SidebarItem { worldTime, photos, videos, background, theme, firmware, feedback, about };
Q_ENUM_NS(SidebarItem)
} // namespace sidebar

using sidebar::SidebarItem;

// The eight pages in declaration order.
const QList<SidebarItem>& allSidebarItems();

// The case name as written in the code ("worldTime", "photos", ...), for diagnostics.
QString sidebarCaseName(SidebarItem item);

// Keys of the string table (the English texts): the row's title and the page's heading.
const char* sidebarTitleKey(SidebarItem item);
const char* sidebarPageTitleKey(SidebarItem item);
// The same, looked up in the string table of the interface language.
QString sidebarTitle(SidebarItem item);
QString sidebarPageTitle(SidebarItem item);

// Name of the row's template image and the size it is drawn at (points, square).
QString sidebarIconName(SidebarItem item);
int sidebarIconSize(SidebarItem item);

// Photos, Videos and Background share one page.
constexpr bool isMediaPage(SidebarItem item)
{
    return item == SidebarItem::photos || item == SidebarItem::videos || item == SidebarItem::background;
}

} // namespace korvel
