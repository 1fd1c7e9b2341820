#pragma once

#include "net/URLOpener.h"

namespace korvel {

// Opens URLs through QDesktopServices: web addresses in the default browser, folders in the file
// manager.
class DesktopURLOpener final : public URLOpener {
public:
    // The one the views use when nobody hands them another.
    static DesktopURLOpener& shared();

    void open(const QUrl& url) override;
};

} // namespace korvel
