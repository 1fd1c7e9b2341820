#pragma once

#include <QObject>

#include <functional>

namespace korvel {

// Whether the computer has a usable network path, as the system's network information reports
// its reachability: only a disconnected computer counts as offline, since an unknown state is
// no reason to hide the page.
class NetworkMonitor : public QObject {
    Q_OBJECT

public:
    using Probe = std::function<bool()>;

    explicit NetworkMonitor(QObject* parent = nullptr);
    // A monitor that asks probe instead of the system (tests); call pathChanged() after a change.
    NetworkMonitor(Probe probe, QObject* parent = nullptr);

    bool isAvailable() const { return m_isAvailable; }
    // Reads the current state again.
    void refresh();
    void pathChanged() { refresh(); }

Q_SIGNALS:
    void isAvailableChanged();

private:
    Probe m_probe;
    bool m_isAvailable = true;
};

} // namespace korvel
