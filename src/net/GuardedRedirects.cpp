/*
 * Switches off automatic redirection and turns a redirecting answer into the next request, leaving
 * the verdict on the hop to RedirectPolicy.
 */
#include "net/GuardedRedirects.h"

#include <QNetworkReply>

namespace korvel {

void GuardedRedirects::prepare(QNetworkRequest& request)
{
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
}

std::optional<std::expected<QNetworkRequest, RedirectError>> GuardedRedirects::next(
    const QNetworkReply& reply, const QNetworkRequest& sent, int hop)
{
    const QVariant status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const QByteArray location = reply.rawHeader("Location").trimmed();
    if (!status.isValid() || !RedirectPolicy::isRedirect(status.toInt()) || location.isEmpty())
        return std::nullopt;
    // The target is passed on as the server wrote it, possibly relative, beside the request it
    // came from.
    return RedirectPolicy::follow(sent, QUrl::fromEncoded(location), hop);
}

} // namespace korvel
