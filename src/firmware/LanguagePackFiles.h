#pragma once

#include "core/Files.h"
#include "firmware/LanguagePackInstaller.h"

#include <QByteArray>
#include <QList>
#include <QString>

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

// Reads the whole file into buffer, whose memory is reused from file to file: fresh multi-megabyte
// buffers cost a page fault per page. Files on the device are read with links refused.
std::expected<void, std::error_code> readInto(
    QByteArray& buffer, const QString& path, files::Links links = files::Links::follow);
// readInto() from a file that is open already.
std::expected<void, std::error_code> readInto(QByteArray& buffer, int fd);
std::expected<QByteArray, std::error_code> readWholeFile(const QString& path);

} // namespace korvel::languagepack
