/*
 * Supplies the path, listing, reading and comparing steps of the language pack code on top of the
 * files:: functions. Whole-file reads meet in the readInto that takes an open file: the path
 * version opens the file first, and readWholeFile starts it with an empty buffer. sameBytes goes
 * through readBlock instead, so it can compare large files piece by piece. Descriptors and buffers
 * passed in stay the caller's.
 */
#include "firmware/LanguagePackFiles.h"

#include "device/storage/VolumeFlusher.h"

#include <QFile>

#include <cerrno>
#include <cstring>

namespace korvel::languagepack {

std::error_code posixError(int code)
{
    // A code of 0 or less becomes EIO, because an error_code of 0 would read as success to a
    // caller that is reporting a failure.
    return std::error_code(code > 0 ? code : EIO, std::generic_category());
}

QString errorText(const std::error_code& error)
{
    return flushErrorText(error);
}

std::filesystem::path fsPath(const QString& path)
{
    // encodeName turns the text into the bytes Qt uses for file names, so std::filesystem and
    // QFile reach the same file.
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

QString seconds(double value)
{
    return QString::asprintf("%.1fs", value);
}

QString joined(const QString& folder, const QString& name)
{
    return folder + QLatin1Char('/') + name;
}

bool isHiddenName(const QString& name)
{
    return name.startsWith(QLatin1Char('.')) || name == QLatin1String("__MACOSX");
}

bool hasBinExtension(const QString& name)
{
    // The last dot decides: "a.bin.txt" does not match, while "A.BIN" and a bare ".bin" do.
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot >= 0 && QStringView(name).sliced(dot + 1).compare(QLatin1String("bin"), Qt::CaseInsensitive) == 0;
}

std::error_code makePath(const QString& path)
{
    std::error_code ec;
    // This overload reports through ec instead of throwing. A folder that is there already is no
    // error.
    std::filesystem::create_directories(fsPath(path), ec);
    return ec;
}

bool isFolder(const QString& path)
{
    const auto st = files::status(path, files::Links::refuse);
    return st && st->kind == files::Kind::folder;
}

bool exists(const QString& path)
{
    // Any status error gives false, not just a missing file.
    return files::status(path, files::Links::refuse).has_value();
}

std::expected<std::vector<DirEntry>, std::error_code> listDirectory(const QString& folder)
{
    const auto listing = files::list(folder);
    if (!listing)
        return std::unexpected(listing.error());
    std::vector<DirEntry> found;
    for (const files::Entry& e : *listing)
        found.push_back({ e.text(), e.kind == files::Kind::folder, e.kind == files::Kind::regular });
    return found;
}

std::expected<void, std::error_code> readInto(QByteArray& buffer, const QString& path, files::Links links)
{
    buffer.resize(0);
    const auto file = files::open(path, { .links = links });
    if (!file)
        return std::unexpected(file.error());
    return readInto(buffer, file->get());
}

std::expected<void, std::error_code> readInto(QByteArray& buffer, int fd)
{
    // The buffer may still hold the previous file. Emptying it before the checks keeps a refused
    // file from leaving those bytes behind.
    buffer.resize(0);
    const auto st = files::status(fd);
    if (!st)
        return std::unexpected(st.error());
    // The size is used below as the amount to read, which holds just for regular files.
    if (st->kind != files::Kind::regular)
        return std::unexpected(posixError(st->kind == files::Kind::folder ? EISDIR : EINVAL));
    // One byte more than the size, so that the end shows as a short read, not as a full buffer. A
    // buffer that is too small is replaced, not grown: growing would copy what it held.
    const qsizetype room = static_cast<qsizetype>(st->size) + 1;
    if (buffer.capacity() < room)
        buffer = QByteArray(room, Qt::Uninitialized);
    buffer.resize(room);
    qsizetype filled = 0;
    // A file of 1000 bytes gets room for 1001: once 1000 are in, the next read returns 0 and the
    // loop ends without growing the buffer.
    for (;;) {
        // With no room left, the next read would ask for 0 bytes, get 0 and look like the end of
        // the file.
        if (filled == buffer.size())
            buffer.resize(buffer.size() + 64 * 1024); // the file grew while we read it
        const auto n = files::read(fd, buffer.data() + filled, static_cast<std::size_t>(buffer.size() - filled));
        if (!n)
            return std::unexpected(n.error());
        if (*n == 0)
            break;
        filled += static_cast<qsizetype>(*n);
    }
    buffer.resize(filled);
    return {};
}

std::expected<std::size_t, std::error_code> readBlock(int fd, char* data, std::size_t size, std::int64_t offset)
{
    std::size_t filled = 0;
    // One read may bring less than was asked for, so the loop goes on until the block is full.
    // Callers can therefore take a count below size as the end of the file.
    while (filled < size) {
        const auto n = files::readAt(fd, data + filled, size - filled, offset + static_cast<std::int64_t>(filled));
        if (!n)
            return std::unexpected(n.error());
        if (*n == 0)
            break;
        filled += *n;
    }
    return filled;
}

std::expected<bool, std::error_code> sameBytes(
    int fresh, qint64 size, int old, QByteArray& freshBlock, QByteArray& oldBlock)
{
    const auto oldStatus = files::status(old);
    if (!oldStatus || oldStatus->kind != files::Kind::regular || oldStatus->size != size)
        return false;
    freshBlock.resize(compareBlockSize);
    oldBlock.resize(compareBlockSize);
    std::int64_t offset = 0;
    for (;;) {
        const auto n = readBlock(fresh, freshBlock.data(), std::size_t(compareBlockSize), offset);
        if (!n)
            return std::unexpected(n.error());
        const auto m = readBlock(old, oldBlock.data(), std::size_t(compareBlockSize), offset);
        // Either file may have changed since its size was read: only the same bytes to the same end
        // are the same file.
        if (!m || *m != *n || std::memcmp(freshBlock.constData(), oldBlock.constData(), *n) != 0)
            return false;
        // The counts are equal here, so a short block ends both files at once. A file of exactly
        // 1048576 bytes takes a second round, in which both reads give 0 bytes and the result is
        // true.
        if (*n < std::size_t(compareBlockSize))
            return true;
        offset += static_cast<std::int64_t>(*n);
    }
}

std::expected<QByteArray, std::error_code> readWholeFile(const QString& path)
{
    QByteArray bytes;
    if (auto read = readInto(bytes, path); !read)
        return std::unexpected(read.error());
    return bytes;
}

std::expected<QList<LanguagePackInstaller::Entry>, std::error_code> topLevelEntries(const QString& folder)
{
    const auto found = listDirectory(folder);
    if (!found)
        return std::unexpected(found.error());
    QList<LanguagePackInstaller::Entry> entries;
    // For entries at the top the relative path is just the name, which finishV1 compares with the
    // file names the pack lists.
    for (const DirEntry& e : *found)
        entries.append({ e.name, joined(folder, e.name), e.isFolder, e.isRegularFile });
    return entries;
}

} // namespace korvel::languagepack
