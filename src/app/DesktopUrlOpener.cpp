#include "app/DesktopUrlOpener.h"

#include <QDesktopServices>

namespace korvel {

void DesktopUrlOpener::open(const QUrl& url)
{
    // Whether a browser came up is not known here; the sign-ins end by their own time-outs.
    QDesktopServices::openUrl(url);
}

} // namespace korvel
