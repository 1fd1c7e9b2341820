#include "dashboard/DesktopURLOpener.h"

#include "core/Log.h"

#include <QDesktopServices>

namespace korvel {

DesktopURLOpener& DesktopURLOpener::shared()
{
    static DesktopURLOpener opener;
    return opener;
}

void DesktopURLOpener::open(const QUrl& url)
{
    // Only the kind of address is logged: a sign-in address carries its request in the query.
    if (!QDesktopServices::openUrl(url))
        log::tagged("Desktop", QStringLiteral("the desktop did not open a %1 address").arg(url.scheme()));
}

} // namespace korvel
