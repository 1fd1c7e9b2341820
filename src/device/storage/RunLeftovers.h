#pragma once

#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <mutex>

namespace korvel {

// What firmware runs wrote to a device's volume and must not leave there: the next grant of that
// device's storage removes it. Kept by device (its serial number). A run notes what it is about to
// write before it writes it; with a journal file, each note is on disk before note() returns, so
// that what a run killed in the middle of its copy wrote goes at the next grant after a restart.
// Safe for any thread.
class RunLeftovers {
public:
    // A file a run was writing, and its length once whole: it goes only when it holds some other
    // length (a write cut short), so a file that was written to its end stays.
    struct Unfinished {
        QString path;
        qint64 size = 0;
        friend bool operator==(const Unfinished&, const Unfinished&) = default;
    };
    // Paths relative to the volume root.
    struct Files {
        QStringList files; // removed
        QStringList folders; // removed only when empty
        QList<Unfinished> unfinished;
        bool isEmpty() const { return files.isEmpty() && folders.isEmpty() && unfinished.isEmpty(); }
        friend bool operator==(const Files&, const Files&) = default;
    };
    // Takes the whole of what a run is about to have written; returns once it is kept.
    using Note = std::function<void(const Files&)>;

    // Kept in memory only.
    RunLeftovers();
    // Kept in the file `journal` as well, and read from it now: what it holds waits for the next
    // grant of each device. The folder is made when missing.
    explicit RunLeftovers(const QString& journal);
    // Waits for the journal's last write.
    ~RunLeftovers();
    RunLeftovers(const RunLeftovers&) = delete;
    RunLeftovers& operator=(const RunLeftovers&) = delete;

    // The journal in the application's data folder.
    static QString defaultJournal();

    // A run begins writing the device's volume afresh: what earlier runs left is its to replace,
    // and until end() nothing of the device's is swept from under it.
    void begin(const QString& device);
    // Replaces what the run on the device has noted; on disk before it returns (blocking: off the
    // GUI thread).
    void note(const QString& device, const Files& written);
    // A note() that holds this object's state for as long as the caller keeps it (the copy's
    // thread may outlive the object that handed it out).
    Note noteFor(const QString& device) const;
    // The run ended: `left` waits for the device's next grant (nothing when the run removed what it
    // wrote or the device took it). Does nothing without a begin().
    void end(const QString& device, const Files& left);

    // What waits for the device's next grant; nothing while a run writes its volume.
    Files pending(const QString& device) const;
    // Forgets what a sweep has dealt with (paths noted since stay).
    void done(const QString& device, const Files& swept);

    // A path a journal may name: relative, each of its names neither empty nor "." nor "..".
    static bool isPlainPath(const QString& path);

private:
    struct State;
    std::shared_ptr<State> m_state;
};

} // namespace korvel
