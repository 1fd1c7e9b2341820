#pragma once

#include <QUrl>

namespace korvel {

// Opens an address in the user's default web browser. Whether a browser really came up is not
// reported: the callers' flows end by their own time-outs or a cancel when nothing happens.
class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    virtual void open(const QUrl& url) = 0;
};

} // namespace korvel
