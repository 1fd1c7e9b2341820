#pragma once

#include "net/UrlOpener.h"

namespace korvel {

// Opens addresses in the desktop's default web browser.
class DesktopUrlOpener final : public UrlOpener {
public:
    void open(const QUrl& url) override;
};

} // namespace korvel
