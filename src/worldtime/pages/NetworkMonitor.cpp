/*
 * Keeps the last probe result and signals when it flips; the system constructor supplies a probe
 * on Qt's network information and lets reachability changes call refresh().
 */
#include "worldtime/pages/NetworkMonitor.h"

#include <QNetworkInformation>

namespace korvel {

namespace {

QNetworkInformation* systemNetwork()
{
    if (!QNetworkInformation::instance())
        QNetworkInformation::loadDefaultBackend();
    return QNetworkInformation::instance();
}

} // namespace

NetworkMonitor::NetworkMonitor(QObject* parent)
    : NetworkMonitor(
        [] {
            const QNetworkInformation* info = systemNetwork();
            // Without a backend there is no information object, and that counts as available, like
            // any reachability other than Disconnected.
            return !info || info->reachability() != QNetworkInformation::Reachability::Disconnected;
        },
        parent)
{
    if (QNetworkInformation* info = systemNetwork())
        connect(info, &QNetworkInformation::reachabilityChanged, this, &NetworkMonitor::refresh);
}

NetworkMonitor::NetworkMonitor(Probe probe, QObject* parent)
    : QObject(parent)
    , m_probe(std::move(probe))
{
    m_isAvailable = m_probe();
}

void NetworkMonitor::refresh()
{
    const bool available = m_probe();
    if (available == m_isAvailable)
        return;
    m_isAvailable = available;
    Q_EMIT isAvailableChanged();
}

} // namespace korvel
