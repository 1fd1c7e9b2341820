/*
 * Passes a URL to the desktop through Qt and logs a failure to open it, since open() returns
 * nothing from which a caller could learn that.
 */
#include "media/library/UrlOpener.h"

#include "core/Log.h"

#include <QDesktopServices>

namespace korvel {

namespace {

class DesktopUrlOpener final : public UrlOpener {
public:
    void open(const QUrl& url) override
    {
        if (!QDesktopServices::openUrl(url))
            log::tagged("Media", QStringLiteral("the desktop did not open %1").arg(log::outside(url.toString())));
    }
};

} // namespace

UrlOpener& UrlOpener::desktop()
{
    static DesktopUrlOpener opener;
    return opener;
}

} // namespace korvel
