/*
 * Answers questions about a media page's folder and capacity from one constant table. The public
 * lookups go through info(), whose null result for other pages becomes an empty string or no
 * value. Only counterText takes its numbers from the caller.
 */
#include "media/library/MediaPageLimits.h"

#include <QCoreApplication>

namespace korvel {

namespace {

struct PageInfo {
    const char* folder;
    int capacity;
    const char* capacityText;
};

// The texts are only marked for translation here; capacityText() translates them on each call, in
// the same context.
constexpr PageInfo pages[] = {
    { "photo", 1000, QT_TRANSLATE_NOOP("MediaBrowserView", "%1 photos") },
    { "video", 100, QT_TRANSLATE_NOOP("MediaBrowserView", "%1 videos") },
    { "Ani_bg", 10, QT_TRANSLATE_NOOP("MediaBrowserView", "%1 backgrounds") },
};

// The table follows the pages' order in the sidebar, Photos first.
const PageInfo* info(SidebarItem item)
{
    if (!isMediaPage(item))
        return nullptr;
    // Photos gives row 0 and the next item row 1, so the media pages must stay consecutive in
    // SidebarItem.
    return &pages[static_cast<int>(item) - static_cast<int>(SidebarItem::photos)];
}

} // namespace

QString MediaPageLimits::folderName(SidebarItem item)
{
    const PageInfo* page = info(item);
    return page ? QString::fromLatin1(page->folder) : QString();
}

std::optional<int> MediaPageLimits::capacity(SidebarItem item)
{
    const PageInfo* page = info(item);
    return page ? std::optional<int>(page->capacity) : std::nullopt;
}

QString MediaPageLimits::capacityText(SidebarItem item)
{
    const PageInfo* page = info(item);
    if (!page)
        return {};
    return QCoreApplication::translate("MediaBrowserView", page->capacityText).arg(page->capacity);
}

QString MediaPageLimits::counterText(int count, int capacity)
{
    return QCoreApplication::translate("MediaBrowserView", "%1 of %2").arg(count).arg(capacity);
}

} // namespace korvel
