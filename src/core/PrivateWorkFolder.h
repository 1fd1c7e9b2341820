#pragma once

#include "core/FileLocks.h"

#include <QString>

#include <expected>
#include <memory>
#include <mutex>

namespace korvel {

// Why the private work folder, or something in it, could not be had.
struct WorkFolderError {
    enum class Code {
        createFailed, // the file system refused (errorNumber says why)
        notPrivate, // the path exists but is not our own real folder, closed to everybody else
        invalidName, // a name that is not a plain relative path inside the folder
    };
    Code code = Code::createFailed;
    int errorNumber = 0;
    QString path;

    static WorkFolderError createFailed(int errorNumber, QString path)
    {
        return { Code::createFailed, errorNumber, std::move(path) };
    }
    static WorkFolderError notPrivate(QString path) { return { Code::notPrivate, 0, std::move(path) }; }
    static WorkFolderError invalidName(QString name) { return { Code::invalidName, 0, std::move(name) }; }

    QString description() const;
    friend bool operator==(const WorkFolderError&, const WorkFolderError&) = default;
};

// The application's private folder for temporary work, `<cache location>/tmp`: made with mode
// 0700 and accepted only when it is our own real folder. Nameless files (O_TMPFILE) go here
// directly; anything with a name goes into a run's folder (PrivateWorkFolder).
std::expected<QString, WorkFolderError> privateTempDir();

// One run's share of a private folder: a sub-folder "run-XXXXXX" of its own, locked for as long as
// the process lives, so that a later run can tell it from the folders of runs that have ended and
// remove those. Named folders and files that the application keeps for a while ("DroppedMedia",
// downloads) live inside it; nothing is ever written to a fixed name in a shared folder.
//
// Thread-safe; made at most once per base folder and process.
class PrivateWorkFolder {
public:
    // A run over `base`, or over privateTempDir() when `base` is empty (the application's own).
    // The base is made 0700 and checked like privateTempDir(). `locks` tell live runs from ended
    // ones; they outlive the folder.
    PrivateWorkFolder(QString base, FileLocks& locks);
    // Removes the run's folder with everything in it.
    ~PrivateWorkFolder();
    PrivateWorkFolder(const PrivateWorkFolder&) = delete;
    PrivateWorkFolder& operator=(const PrivateWorkFolder&) = delete;

    // This run's folder, made on first use; the folders of runs that have ended are removed first.
    std::expected<QString, WorkFolderError> runFolder();

    // Removes the folders of runs that have ended (killed runs leave theirs, downloads and all),
    // without making this run's own. Blocking; the application calls it at start.
    void removeEndedRuns();

    // The folder at `relativePath` inside the run's folder ("DroppedMedia", "firmware/downloads"),
    // made with its missing parents, each 0700. Components must be plain names: no "", ".", ".."
    // or absolute paths.
    std::expected<QString, WorkFolderError> folder(const QString& relativePath);

    // A new, empty folder with a unique name inside `relativePath` (the run's folder itself when
    // empty), for one job's files: one drop, one download.
    std::expected<QString, WorkFolderError> uniqueFolder(const QString& relativePath = {});

    // The path of the file `relativePath` inside the run's folder, with its parent folders made. The
    // caller creates the file itself (exclusively, when the name must be new).
    std::expected<QString, WorkFolderError> filePath(const QString& relativePath);

    // True when `path` names an entry strictly inside this run's folder: the canonical path of its
    // parent folder, followed by its own name, lies under the run's folder, compared component by
    // component. A file elsewhere never counts, whatever its path looks like.
    bool holds(const QString& path) const;

    // Removes the entry at `path`, a folder with all it holds, when holds(path); links are removed
    // themselves, never followed. False when the entry is not ours or could not be removed.
    bool remove(const QString& path) const;

private:
    std::expected<QString, WorkFolderError> baseFolder() const;
    std::expected<QString, WorkFolderError> makeRunFolder();
    void removeEndedRuns(int baseFd);

    mutable std::mutex m_mutex;
    QString m_base;
    FileLocks& m_locks;
    QString m_run; // canonical; empty until made
    int m_lockFd = -1;
    std::unique_ptr<FileLocks::Held> m_lock; // on m_lockFd
};

} // namespace korvel
