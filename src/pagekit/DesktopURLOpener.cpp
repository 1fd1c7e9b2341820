#include "pagekit/DesktopURLOpener.h"

#include "core/Log.h"
#include "ui/UnopenedAddressNotice.h"

#include <QDesktopServices>

namespace korvel {

DesktopURLOpener::DesktopURLOpener(UnopenedAddressNotice* notice, Desktop desktop)
    : m_notice(notice ? notice : &UnopenedAddressNotice::shared())
    , m_desktop(desktop ? std::move(desktop) : Desktop(&QDesktopServices::openUrl))
{
}

DesktopURLOpener& DesktopURLOpener::shared()
{
    static DesktopURLOpener opener;
    return opener;
}

void DesktopURLOpener::open(const QUrl& url)
{
    if (m_desktop(url))
        return;
    // Only the kind of address is logged: a sign-in address carries its request in the query.
    log::tagged("Desktop", QStringLiteral("the desktop did not open a %1 address").arg(url.scheme()));
    m_notice->show(url);
}

} // namespace korvel
