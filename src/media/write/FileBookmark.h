#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace korvel {

// What the import history keeps to find a picked file again. Linux has no sandbox that grants
// access per file, so a bookmark is the file's canonical path: it resolves while a file is there,
// and starting access to it means only that the file can be read.
class FileBookmark {
public:
    // None when nothing is at path.
    static std::optional<QByteArray> make(const QString& path);
    // The path of the file the bookmark names, or none when it is gone.
    static std::optional<QString> resolve(const QByteArray& bookmark);
    static bool startAccessing(const QString& path);
};

} // namespace korvel
