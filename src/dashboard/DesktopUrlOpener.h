#pragma once

#include "net/UrlOpener.h"

namespace korvel {

// Opens URLs through QDesktopServices: web addresses in the default browser, folders in the file
// manager.
class DesktopUrlOpener final : public UrlOpener {
public:
    // The one the views use when nobody hands them another.
    static DesktopUrlOpener& shared();

    void open(const QUrl& url) override;
};

} // namespace korvel
