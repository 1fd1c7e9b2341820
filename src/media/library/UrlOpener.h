#pragma once

#include <QUrl>

namespace korvel {

// Hands a URL to the desktop (a folder to the file manager). Pages take it as an interface so
// that tests see what would be opened.
class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    virtual void open(const QUrl& url) = 0;

    // The desktop's own, through QDesktopServices.
    static UrlOpener& desktop();
};

} // namespace korvel
