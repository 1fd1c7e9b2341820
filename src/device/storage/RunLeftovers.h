#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

#include <mutex>

namespace korvel {

// What firmware runs wrote to a device's volume and could not remove themselves because the volume
// went (unplugged, lost) before they were done: the next grant of that device's storage removes
// it. Kept by device (its serial number) for as long as the application runs. Safe for any
// thread.
class RunLeftovers {
public:
    // Paths relative to the volume root.
    struct Files {
        QStringList files;
        QStringList folders; // removed only when empty
        bool isEmpty() const { return files.isEmpty() && folders.isEmpty(); }
        friend bool operator==(const Files&, const Files&) = default;
    };

    void record(const QString& device, const Files& left);
    // What waits for the device's next grant.
    Files pending(const QString& device) const;
    // Forgets what a sweep has dealt with (paths recorded since stay).
    void done(const QString& device, const Files& swept);
    // A new run on the device writes the volume afresh: what earlier runs left is its to replace,
    // and must not be removed from under it at a later grant.
    void forget(const QString& device);

private:
    mutable std::mutex m_lock;
    QMap<QString, Files> m_left;
};

} // namespace korvel
