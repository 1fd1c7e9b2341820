#pragma once

#include <QString>
#include <QStringList>

#include <expected>
#include <functional>

namespace korvel {

// Why the recovery data did not all reach the device volume. The "Recovery" errors carry code 1
// (nothing landed at the root) and code 2 (some files failed); the others are the file system's.
struct RecoveryCopyError {
    enum class Code {
        notAtRoot, // "Recovery" code 1
        filesFailed, // "Recovery" code 2; count holds the number of files
        cancelled, // the stop check answered true
        listFailed, // the unpacked folder or the copy root could not be listed; errorNumber says why
    };
    Code code = Code::listFailed;
    int count = 0;
    int errorNumber = 0;

    static RecoveryCopyError notAtRoot() { return { Code::notAtRoot, 0, 0 }; }
    static RecoveryCopyError filesFailed(int count) { return { Code::filesFailed, count, 0 }; }
    static RecoveryCopyError cancelled() { return { Code::cancelled, 0, 0 }; }
    static RecoveryCopyError listFailed(int errorNumber) { return { Code::listFailed, 0, errorNumber }; }

    // 1 or 2 for the "Recovery" errors, 0 otherwise.
    int recoveryCode() const;
    // The text the user sees (looked up in the string tables).
    QString description() const;
    // The text for the log.
    QString logText() const;

    friend bool operator==(const RecoveryCopyError&, const RecoveryCopyError&) = default;
};

// The recovery data on its way to the device: merging the unpacked archive into the volume root.
// Blocking; the recovery runs it on the thread pool.
//
// The unpacked data comes from the network, so it is walked without following links: only
// regular files are copied, each opened without following links, and a link, socket, FIFO or
// device node counts as a file that failed. Removing what stands at a destination never follows a
// link either.
class RecoveryData {
public:
    using Progress = std::function<void(int done, int total)>;
    using StopCheck = std::function<bool()>;

    // The folders of which at least one must be at the volume root after the copy, in the order
    // they are looked for.
    static const QStringList& expectedFolders();
    // Archive debris and hidden files: names beginning "__" or ".".
    static bool isSkippedName(const QString& name);

    // Merges the unpacked recovery data at source into volumeRoot: a single wrapper folder is
    // unwrapped, folders are merged into what exists, files replace what exists. With a progress
    // function it counts the files first, reports (0, total) and then (done, total) after every file
    // attempt, and returns total; without one it returns 0. shouldStop is asked before every
    // top-level item and every file.
    static std::expected<int, RecoveryCopyError> copyToVolume(
        const QString& source, const QString& volumeRoot, const Progress& progress, const StopCheck& shouldStop);

    // Removes the file, link or folder at path (a folder with all it holds); never follows a link
    // and ignores every error.
    static void removeQuietly(const QString& path);
};

} // namespace korvel
