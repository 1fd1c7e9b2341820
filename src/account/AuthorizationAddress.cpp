/*
 * Builds a provider's sign-in address from a configured endpoint and a list of query items. The
 * endpoint is checked first, then the encoded items are appended as bytes and the whole is parsed
 * again strictly.
 */
#include "account/AuthorizationAddress.h"

#include <QHostAddress>

namespace korvel {

bool isAcceptedProviderAddress(const QUrl& url)
{
    if (!url.isValid() || url.isRelative() || url.host().isEmpty() || !url.userInfo().isEmpty() || url.hasFragment())
        return false;
    if (url.scheme() == QLatin1StringView("https"))
        return true;
    return url.scheme() == QLatin1StringView("http") && QHostAddress(url.host()).isLoopback();
}

QByteArray queryEncoded(const QString& text)
{
    return QUrl::toPercentEncoding(text);
}

QByteArray encodedItems(const QList<std::pair<QString, QString>>& items)
{
    QByteArray joined;
    for (const auto& [name, value] : items) {
        if (!joined.isEmpty())
            joined += '&';
        joined += queryEncoded(name) + '=' + queryEncoded(value);
    }
    return joined;
}

std::optional<QUrl> authorizationAddress(const QString& endpoint, const QList<std::pair<QString, QString>>& items)
{
    const QUrl base(endpoint, QUrl::StrictMode);
    if (!isAcceptedProviderAddress(base))
        return std::nullopt;
    QByteArray text = base.toEncoded();
    // The check above ruled out a fragment, so appended text always lands in the query.
    text += base.hasQuery() ? '&' : '?';
    text += encodedItems(items);
    QUrl address = QUrl::fromEncoded(text, QUrl::StrictMode);
    if (!address.isValid())
        return std::nullopt;
    return address;
}

} // namespace korvel
