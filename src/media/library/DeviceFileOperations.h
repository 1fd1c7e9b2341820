#pragma once

#include "device/gate/WriteGate.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <expected>
#include <optional>

namespace korvel {

// Renaming and deleting files in a device media folder, each through the write gate. Blocking
// but quick (one directory entry each); the grid calls them on the GUI thread.
namespace DeviceFileOperations {

// Why a rename was not done.
struct RenameError {
    enum class Code {
        unsafeText, // the text is not a name a device file may have; `message` says why
        storageClosed, // the write gate refused
        moveFailed, // the file system refused; `message` is its own text
    };
    Code code = Code::moveFailed;
    QString message;

    static RenameError unsafeText(QString message) { return { Code::unsafeText, std::move(message) }; }
    static RenameError storageClosed() { return { Code::storageClosed, {} }; }
    static RenameError moveFailed(QString message) { return { Code::moveFailed, std::move(message) }; }

    QString description() const;
    friend bool operator==(const RenameError&, const RenameError&) = default;
};

// The new full name for `fileName` when the user typed `text`: the text trimmed of spaces and
// tabs, with the file's extension kept (never taken from the text). None when the trimmed text is
// empty (the file keeps its name). A refusal when the result is no safe name for a device file:
// path separators, NUL, control or <>:"|?* characters, "." or "..", a trailing dot or blank, or
// more than 255 UTF-16 units.
std::expected<std::optional<QString>, RenameError> renamedName(const QString& fileName, const QString& text);

// Moves `path` to `newName` in the same folder, never over an existing file. Returns the new path.
std::expected<QString, RenameError> rename(WriteGate& gate, const QString& path, const QString& newName);

struct DeleteOutcome {
    QStringList removed; // paths
    int refused = 0; // the gate was closed
    int failed = 0; // the file system refused
    // What the user is told, empty when every file went.
    QString message() const;
};

// Removes every file of `paths` that it can, through the gate, file by file.
DeleteOutcome remove(WriteGate& gate, const QSet<QString>& paths);

} // namespace DeviceFileOperations

} // namespace korvel
