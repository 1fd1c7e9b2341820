/*
 * Reads from a reply's headers which version of a file it carries, and checks later replies
 * against that reading.
 */
#include "net/Validator.h"

#include <QNetworkReply>

namespace korvel {

Validator Validator::of(const QNetworkReply& reply)
{
    const QByteArray etag = reply.rawHeader("ETag").trimmed();
    // This returns before Last-Modified is looked at, even when both are sent.
    if (etag.startsWith("W/"))
        return {};
    if (!etag.isEmpty())
        return { Kind::etag, etag };
    const QByteArray modified = reply.rawHeader("Last-Modified").trimmed();
    if (!modified.isEmpty())
        return { Kind::lastModified, modified };
    return {};
}

bool Validator::namedBy(const QNetworkReply& reply) const
{
    // Kind none would otherwise be compared with Last-Modified below.
    if (isEmpty())
        return false;
    const QByteArray answered
        = (kind == Kind::etag ? reply.rawHeader("ETag") : reply.rawHeader("Last-Modified")).trimmed();
    return !answered.isEmpty() && answered == value;
}

} // namespace korvel
