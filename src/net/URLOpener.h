#pragma once

#include <QUrl>

namespace korvel {

// Hands a URL to the desktop: a web address to the default browser, a folder to the file manager.
// Whether anything came up is not reported: the sign-ins end by their own time-outs or a cancel
// when nothing happens, and a page's button simply does nothing visible.
class URLOpener {
public:
    virtual ~URLOpener() = default;
    virtual void open(const QUrl& url) = 0;
};

} // namespace korvel
