/*
 * Decides whether an import may start by comparing the folder's current entry count plus the new
 * items with the page's capacity. The parameters are taken by value because the coroutine may
 * suspend while the entries are counted, and references could dangle by then.
 */
#include "media/library/StorageLimitCheck.h"

#include "core/Blocking.h"
#include "core/Log.h"
#include "media/library/MediaFolderListing.h"
#include "media/library/MediaPageLimits.h"
#include "ui/AppErrorPresenter.h"

#include <QCoreApplication>

namespace korvel {

QCoro::Task<bool> StorageLimitCheck::check(
    SidebarItem item, std::optional<QString> mountPath, int adding, QPointer<AppErrorPresenter> presenter)
{
    const auto capacity = MediaPageLimits::capacity(item);
    if (!capacity)
        co_return true;
    int existing = 0;
    if (mountPath) {
        const QString folder = *mountPath + QLatin1Char('/') + MediaPageLimits::folderName(item);
        auto work = [folder] { return MediaFolderListing::countEntries(folder); };
        existing = co_await runBlocking(std::move(work));
    }
    // With a capacity of 100 and 98 entries present, adding 2 passes and adding 3 is refused.
    if (fits(existing, adding, *capacity))
        co_return true;

    log::tagged("Import",
        QStringLiteral("rejected %1 item(s): %2 of %3 already on the device").arg(adding).arg(existing).arg(*capacity));
    // The presenter may have been destroyed during the wait; the refusal is then only logged.
    if (presenter) {
        presenter->present(
            QCoreApplication::translate("MediaBrowserView", "Storage is full. The device can store up to %1.")
                .arg(MediaPageLimits::capacityText(item)));
    }
    co_return false;
}

} // namespace korvel
