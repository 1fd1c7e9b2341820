#include "dashboard/DesktopUrlOpener.h"

#include "core/Log.h"

#include <QDesktopServices>

namespace korvel {

DesktopUrlOpener& DesktopUrlOpener::shared()
{
    static DesktopUrlOpener opener;
    return opener;
}

void DesktopUrlOpener::open(const QUrl& url)
{
    // Only the kind of address is logged: a sign-in address carries its request in the query.
    if (!QDesktopServices::openUrl(url))
        log::tagged("Desktop", QStringLiteral("the desktop did not open a %1 address").arg(url.scheme()));
}

} // namespace korvel
