#pragma once

#include "core/Files.h"
#include "firmware/LanguagePackInstaller.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>
#include <expected>
#include <filesystem>
#include <system_error>
#include <vector>

// File work shared by the language pack's preparation and its installation: paths, listings and
// whole-file reads, with errors as std::error_code.
namespace korvel::languagepack {

std::error_code posixError(int code);
QString errorText(const std::error_code& error);
std::filesystem::path fsPath(const QString& path);
// Seconds as the timing lines write them: "2.5s".
QString seconds(double value);
QString joined(const QString& folder, const QString& name);
// Names beginning "." and "__MACOSX" (what archivers leave beside the content).
bool isHiddenName(const QString& name);
bool hasBinExtension(const QString& name);
std::error_code makePath(const QString& path);
bool isFolder(const QString& path);
bool exists(const QString& path);

struct DirEntry {
    QString name;
    bool isFolder = false;
    bool isRegularFile = false;
};

// The entries directly inside a folder, in the file system's order; links are not followed (a
// link counts as neither folder nor file), and an entry whose kind cannot be read counts as
// neither.
std::expected<std::vector<DirEntry>, std::error_code> listDirectory(const QString& folder);
// The entries directly inside a folder, hidden ones included.
std::expected<QList<LanguagePackInstaller::Entry>, std::error_code> topLevelEntries(const QString& folder);

// The bytes of the open file `fd` from `offset` on, until `size` bytes are in or the file ends;
// returns how many came.
std::expected<std::size_t, std::error_code> readBlock(int fd, char* data, std::size_t size, std::int64_t offset);

// Whether the open file `old` holds exactly the `size` bytes of the open file `fresh`. The sizes
// are compared first, so a file of another size is never read, and the bytes a block at a time
// into the two buffers, whose memory is reused from file to file: an old file of any size costs
// no more than two blocks. A failure to read `old` counts as a difference; one to read `fresh` is
// returned. Reads by offset, so neither file's position moves.
std::expected<bool, std::error_code> sameBytes(
    int fresh, qint64 size, int old, QByteArray& freshBlock, QByteArray& oldBlock);
constexpr qsizetype compareBlockSize = 1 << 20;

// Reads the whole file into buffer, whose memory is reused from file to file: fresh multi-megabyte
// buffers cost a page fault per page. Files on the device are read with links refused.
std::expected<void, std::error_code> readInto(
    QByteArray& buffer, const QString& path, files::Links links = files::Links::follow);
// readInto() from a file that is open already.
std::expected<void, std::error_code> readInto(QByteArray& buffer, int fd);
std::expected<QByteArray, std::error_code> readWholeFile(const QString& path);

} // namespace korvel::languagepack
