#pragma once

#include <QUrl>

namespace korvel {

// Whether the computer is connected to a network at all, so that a failed transfer is not retried
// while there is none. Tests put a fake in its place.
class NetworkReachability {
public:
    virtual ~NetworkReachability() = default;

    // False only when the system knows there is no network; unknown counts as connected.
    virtual bool isConnected() const = 0;

    // Whether a request to url can go anywhere. The system's answer leaves loopback addresses
    // out: they never need a network.
    virtual bool canReach(const QUrl& /*url*/) const { return isConnected(); }
};

// The system's view, through QNetworkInformation (NetworkManager or GLib's network monitor). Without
// a usable backend it always answers connected. Use on the GUI thread.
class SystemNetworkReachability final : public NetworkReachability {
public:
    SystemNetworkReachability();
    bool isConnected() const override;
    bool canReach(const QUrl& url) const override;

private:
    bool m_loaded = false;
};

} // namespace korvel
