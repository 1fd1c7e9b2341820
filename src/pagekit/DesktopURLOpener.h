#pragma once

#include "net/URLOpener.h"

#include <functional>

namespace korvel {

class UnopenedAddressNotice;

// Opens URLs through QDesktopServices: web addresses in the default browser, folders in the file
// manager. An address the desktop refuses (no browser or file manager to hand it to) goes to the
// window's notice, which shows it for the user to copy.
class DesktopURLOpener final : public URLOpener {
public:
    // The desktop's hand-over: false when nothing took the address.
    using Desktop = std::function<bool(const QUrl&)>;

    explicit DesktopURLOpener(UnopenedAddressNotice* notice = nullptr, Desktop desktop = {});

    // The one the views use when nobody hands them another; it reports to the shared notice.
    static DesktopURLOpener& shared();

    void open(const QUrl& url) override;

private:
    UnopenedAddressNotice* m_notice;
    Desktop m_desktop;
};

} // namespace korvel
