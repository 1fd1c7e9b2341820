#pragma once

#include "archive/ArchiveError.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <expected>
#include <functional>

namespace korvel {

// What one archive may unpack to, in all and in each file. The defaults leave room for the largest
// language pack or recovery archive many times over and stop a zip bomb long before it fills the
// disk. A file's size is judged by its header before a byte is written, and again by what really
// comes out.
struct UnzipLimits {
    qint64 maxEntries = 100'000;
    qint64 maxTotalBytes = qint64(4) << 30;
    qint64 maxEntryBytes = qint64(1) << 30;
};

// Unpacks the zip archive at archivePath into destination (created with its parents when
// missing), keeping the archive's folder structure and overwriting files that exist. Only regular
// files and folders are unpacked, each inside destination: an absolute name, a name with "..", a
// link, a device or any other kind of entry, too many entries or too many bytes (in all or in one
// file) end the
// extraction with an error. Owners, permissions, ACLs and extended attributes of the archive are
// not applied: files are made 0644 and folders 0755 (less the umask). Blocking.
// With `select`, only the regular files it accepts (by their name inside destination) are
// unpacked; every entry is still checked as above.
std::expected<void, ArchiveError> unzipArchive(const QString& archivePath, const QString& destination,
    const UnzipLimits& limits = {}, const std::function<bool(const QString&)>& select = {});

// The names of the regular files an archive holds (inside its folder, as unzipArchive would
// write them), and the bytes of those named in `wanted`, each at most maxWantedBytes long. Writes
// nothing; refuses what unzipArchive refuses. Blocking.
struct ZipListing {
    QStringList files;
    QHash<QString, QByteArray> contents;
};
std::expected<ZipListing, ArchiveError> readZipListing(
    const QString& archivePath, const QStringList& wanted, qint64 maxWantedBytes, const UnzipLimits& limits = {});

} // namespace korvel
