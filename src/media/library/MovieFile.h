#pragma once

#include <QString>

#include <optional>

namespace korvel {

// A video received from the photo library picker: the picker's file is copied at once into the
// run's private folder under a new random name, and only the copy is used from then on.
struct MovieFile {
    // What receiving a file gave.
    struct Received {
        std::optional<QString> copy; // none when the copy failed
        QString receivedName;
        QString extension;
        qint64 sizeKB = 0;
    };

    // The received file's extension kept to letters and digits; "mp4" when nothing is left.
    static QString extensionFor(const QString& receivedPath);
    // Copies `receivedPath` into `folder` as "<UUID>.<extension>". Blocking.
    static Received receive(const QString& receivedPath, const QString& folder);
};

} // namespace korvel
