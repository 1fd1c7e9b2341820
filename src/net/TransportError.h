#pragma once

#include <QNetworkReply>
#include <QString>

namespace korvel {

// A request that got no complete answer: no connection, a time-out, a cancelled or cut transfer.
// It carries the network layer's own code and text, unchanged.
struct TransportError {
    QNetworkReply::NetworkError code = QNetworkReply::UnknownNetworkError;
    QString message;

    static TransportError timedOut()
    {
        return { QNetworkReply::TimeoutError, QStringLiteral("The request timed out.") };
    }

    QString description() const { return message; }

    friend bool operator==(const TransportError&, const TransportError&) = default;
};

} // namespace korvel
