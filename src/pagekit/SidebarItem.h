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

namespace pages {
Q_NAMESPACE
QML_NAMED_ELEMENT(PageKind)

// The page the dashboard's detail area shows for an item; Photos, Videos and Background share one.
// QML reads it by name (PageKind.Media), hence the capitals.
enum class PageKind { WorldTime, Media, Theme, Firmware, Feedback, About };
Q_ENUM_NS(PageKind)
} // namespace pages

using pages::PageKind;
using sidebar::SidebarItem;

// When a row may be clicked, the dashboard being idle.
enum class SidebarAccess {
    always,
    deviceConnected, // over either link
    deviceReady, // connected, and a fresh HID link already marked ready
};

// What a row's red dot stands for.
enum class SidebarBadge { none, firmwareUpdate, appUpdate };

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

PageKind sidebarPageKind(SidebarItem item);
SidebarAccess sidebarAccess(SidebarItem item);
SidebarBadge sidebarBadge(SidebarItem item);
// The device's firmware major version from which the row is listed; 0: always listed.
int sidebarMinimumFirmwareMajor(SidebarItem item);

inline bool isMediaPage(SidebarItem item)
{
    return sidebarPageKind(item) == PageKind::Media;
}

} // namespace korvel
