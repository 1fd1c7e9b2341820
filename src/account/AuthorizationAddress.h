#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>

#include <optional>
#include <utility>

namespace korvel {

// The address of a provider's page or endpoint as the sign-ins accept it from the settings: https,
// or plain http to a loopback address (the local stand-ins), with no user part and no fragment.
bool isAcceptedProviderAddress(const QUrl& url);

// `text` percent-encoded for a query or a form: everything but A–Z a–z 0–9 - . _ ~ is escaped, so
// that no value can split an item ("&"), end a name ("=") or turn into a space ("+").
QByteArray queryEncoded(const QString& text);

// The items joined as "name=value&…", in their order, values encoded by queryEncoded().
QByteArray encodedItems(const QList<std::pair<QString, QString>>& items);

// The endpoint's address with the items appended to its query in their order; none when the
// endpoint is not an accepted provider address.
std::optional<QUrl> authorizationAddress(const QString& endpoint, const QList<std::pair<QString, QString>>& items);

} // namespace korvel
