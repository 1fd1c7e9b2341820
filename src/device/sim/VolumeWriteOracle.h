#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <map>

class QSocketNotifier;

namespace korvel {

class SimulatedDevice;

// Watches the simulated device's volume folder (inotify, every folder below it) and judges each
// change the host makes there: a change is fine only while the device has granted its storage to
// the host (between an accepted Cmd09 and the next accepted Cmd0A), and flagged otherwise. Changes
// are attributed to the grant state in which they happened: pending events are read at every
// change of that state, before the new state counts. Linux only; GUI thread.
class VolumeWriteOracle : public QObject {
    Q_OBJECT
public:
    struct Change {
        QString path; // relative to the volume folder
        QString event; // "create", "modify", "write", "delete", "move", "attrib"
        bool granted; // the device had granted its storage when it happened
    };

    VolumeWriteOracle(SimulatedDevice& device, const QString& volumePath, QObject* parent = nullptr);
    ~VolumeWriteOracle() override;

    // False when inotify cannot watch the folder.
    bool isWatching() const { return m_fd >= 0; }

    // Reads the events that are pending now.
    void poll();
    QList<Change> changes() const { return m_changes; }
    QList<Change> flagged() const;

private:
    void addWatches(const QString& path);
    void read();

    QString m_root;
    int m_fd = -1;
    QSocketNotifier* m_notifier = nullptr;
    std::map<int, QString> m_watches;
    bool m_granted = false;
    QList<Change> m_changes;
};

} // namespace korvel
