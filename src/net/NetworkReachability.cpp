/*
 * Answers from Qt's shared network information object, which the constructor makes sure is loaded;
 * canReach settles loopback hosts itself and leaves other hosts to isConnected.
 */
#include "net/NetworkReachability.h"

#include <QHostAddress>
#include <QNetworkInformation>

namespace korvel {

bool SystemNetworkReachability::canReach(const QUrl& url) const
{
    const QString host = url.host();
    if (host.compare(QLatin1StringView("localhost"), Qt::CaseInsensitive) == 0 || QHostAddress(host).isLoopback())
        return true;
    return isConnected();
}

SystemNetworkReachability::SystemNetworkReachability()
    : m_loaded(QNetworkInformation::instance()
        || QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability))
{
}

bool SystemNetworkReachability::isConnected() const
{
    const QNetworkInformation* info = m_loaded ? QNetworkInformation::instance() : nullptr;
    return !info || info->reachability() != QNetworkInformation::Reachability::Disconnected;
}

} // namespace korvel
