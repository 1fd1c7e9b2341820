#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <memory>

namespace korvel {

class FolderTreeWatch;
class SimulatedDevice;

// Watches the simulated device's volume folder (every folder below it) and judges each change the
// host makes there: a change is fine only while the device has granted its storage to the host
// (between an accepted Cmd09 and the next accepted Cmd0A, between an accepted Cmd03 and the next
// Cmd0C or Cmd0D, or while an older device is in its storage or OTA mode), and flagged otherwise. Changes are
// attributed to the grant state in which they happened: pending changes are read at every change
// of that state, before the new state counts. GUI thread.
class VolumeWriteOracle : public QObject {
    Q_OBJECT
public:
    struct Change {
        QString path; // relative to the volume folder
        QString event; // "create", "modify", "write", "delete", "move", "attrib"
        bool granted; // the device had granted its storage when it happened (a close always counts as granted)
    };

    // watch: a watch on the device's volume folder.
    VolumeWriteOracle(SimulatedDevice& device, std::unique_ptr<FolderTreeWatch> watch, QObject* parent = nullptr);
    ~VolumeWriteOracle() override;

    // False when the folder cannot be watched.
    bool isWatching() const;

    // Reads the changes that are pending now.
    void poll();
    QList<Change> changes() const { return m_changes; }
    QList<Change> flagged() const;

Q_SIGNALS:
    // A change made while the device owned its volume, as soon as it is read.
    void flaggedChange(const korvel::VolumeWriteOracle::Change& change);

private:
    std::unique_ptr<FolderTreeWatch> m_watch;
    bool m_granted = false;
    QList<Change> m_changes;
};

} // namespace korvel
