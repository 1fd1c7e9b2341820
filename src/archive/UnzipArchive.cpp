#include "archive/UnzipArchive.h"

#include <QFile>

#include <archive.h>
#include <archive_entry.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <system_error>

namespace korvel {

namespace {

struct ReaderFree {
    void operator()(archive* a) const { archive_read_free(a); }
};
struct WriterFree {
    void operator()(archive* a) const { archive_write_free(a); }
};

QString errorText(archive* a)
{
    const char* text = archive_error_string(a);
    return text ? QString::fromLocal8Bit(text) : QStringLiteral("unknown error");
}

// An entry name that stays inside the destination: relative, without "..". Returns the name
// with "." parts and repeated slashes dropped; empty for the destination itself.
std::optional<QString> insideName(const QString& name)
{
    if (name.startsWith(QLatin1Char('/')))
        return std::nullopt;
    QStringList kept;
    for (const QString& part : name.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (part == QLatin1String(".."))
            return std::nullopt;
        if (part != QLatin1String("."))
            kept << part;
    }
    return kept.join(QLatin1Char('/'));
}

QString entryName(archive_entry* entry)
{
    if (const char* utf8 = archive_entry_pathname_utf8(entry))
        return QString::fromUtf8(utf8);
    if (const char* local = archive_entry_pathname(entry))
        return QFile::decodeName(local);
    return {};
}

// Checks the header of the next entry as both readers do: the count, the kind and the name.
// Returns the name inside the destination (empty for the destination itself).
std::expected<QString, ArchiveError> checkedEntry(archive_entry* entry, qint64& entries, const UnzipLimits& limits)
{
    if (++entries > limits.maxEntries)
        return std::unexpected(ArchiveError::of(ArchiveError::Code::tooManyEntries));
    const QString name = entryName(entry);
    if (name.isEmpty())
        return std::unexpected(
            ArchiveError::of(ArchiveError::Code::unreadable, {}, QStringLiteral("an entry without a name")));
    const auto type = archive_entry_filetype(entry);
    if (archive_entry_hardlink(entry) || (type != AE_IFREG && type != AE_IFDIR))
        return std::unexpected(ArchiveError::of(ArchiveError::Code::unsupportedEntry, name));
    const auto inside = insideName(name);
    if (!inside)
        return std::unexpected(ArchiveError::of(ArchiveError::Code::unsafePath, name));
    return *inside;
}

using Reader = std::unique_ptr<archive, ReaderFree>;

// The archive opened for reading. The seekable reader goes by the central directory, as unzip
// does.
std::expected<Reader, ArchiveError> openZip(const QString& archivePath)
{
    Reader reader(archive_read_new());
    archive_read_support_format_zip_seekable(reader.get());
    if (archive_read_open_filename(reader.get(), QFile::encodeName(archivePath).constData(), 64 * 1024) != ARCHIVE_OK)
        return std::unexpected(ArchiveError::of(ArchiveError::Code::unreadable, {}, errorText(reader.get())));
    return reader;
}

// Reads the entries' headers in archive order, checks each (checkedEntry) and hands it to visit
// with its name inside the destination; stops at the first failure, of either.
std::expected<void, ArchiveError> forEachEntry(archive* reader, const UnzipLimits& limits,
    const std::function<std::expected<void, ArchiveError>(archive_entry*, const QString& inside)>& visit)
{
    qint64 entries = 0;
    for (;;) {
        archive_entry* entry = nullptr;
        const int header = archive_read_next_header(reader, &entry);
        if (header == ARCHIVE_EOF)
            return {};
        if (header < ARCHIVE_WARN)
            return std::unexpected(ArchiveError::of(ArchiveError::Code::unreadable, {}, errorText(reader)));
        const auto inside = checkedEntry(entry, entries, limits);
        if (!inside)
            return std::unexpected(inside.error());
        if (auto visited = visit(entry, *inside); !visited)
            return visited;
    }
}

// Reads the data of the entry whose header was read last, a block at a time, and hands each block
// to consume; stops at the first failure, of either. A warning here is a damaged entry (a wrong
// CRC): its bytes are not the archive's.
std::expected<void, ArchiveError> forEachBlock(archive* reader, const QString& name,
    const std::function<std::expected<void, ArchiveError>(const void* block, size_t size, la_int64_t offset)>& consume)
{
    for (;;) {
        const void* block = nullptr;
        size_t size = 0;
        la_int64_t offset = 0;
        const int read = archive_read_data_block(reader, &block, &size, &offset);
        if (read == ARCHIVE_EOF)
            return {};
        if (read != ARCHIVE_OK)
            return std::unexpected(ArchiveError::of(ArchiveError::Code::unreadable, name, errorText(reader)));
        if (auto consumed = consume(block, size, offset); !consumed)
            return consumed;
    }
}

} // namespace

std::expected<ZipListing, ArchiveError> readZipListing(
    const QString& archivePath, const QStringList& wanted, qint64 maxWantedBytes, const UnzipLimits& limits)
{
    auto opened = openZip(archivePath);
    if (!opened)
        return std::unexpected(opened.error());
    const Reader reader = std::move(*opened);

    ZipListing listing;
    const auto read = forEachEntry(
        reader.get(), limits, [&](archive_entry* entry, const QString& inside) -> std::expected<void, ArchiveError> {
            if (inside.isEmpty() || archive_entry_filetype(entry) != AE_IFREG)
                return {};
            listing.files << inside;
            if (!wanted.contains(inside))
                return {};
            QByteArray bytes;
            const auto readBytes = forEachBlock(reader.get(), inside,
                [&](const void* block, size_t size, la_int64_t) -> std::expected<void, ArchiveError> {
                    if (static_cast<qint64>(size) > maxWantedBytes - bytes.size())
                        return std::unexpected(ArchiveError::of(ArchiveError::Code::tooLarge, inside));
                    bytes.append(static_cast<const char*>(block), static_cast<qsizetype>(size));
                    return {};
                });
            if (!readBytes)
                return readBytes;
            listing.contents.insert(inside, bytes);
            return {};
        });
    if (!read)
        return std::unexpected(read.error());
    return listing;
}

std::expected<void, ArchiveError> unzipArchive(const QString& archivePath, const QString& destination,
    const UnzipLimits& limits, const std::function<bool(const QString&)>& select)
{
    std::error_code ec;
    const std::filesystem::path destinationPath(QFile::encodeName(destination).toStdString());
    std::filesystem::create_directories(destinationPath, ec);
    if (ec)
        return std::unexpected(
            ArchiveError::of(ArchiveError::Code::cannotCreateDestination, {}, QString::fromStdString(ec.message())));
    // Entries are written by absolute path below the real folder: the libarchive writer refuses to
    // pass through any symlink on the way, including one in the folder's own path (a linked home
    // or cache folder), so that path is resolved once here.
    const auto root = std::filesystem::canonical(destinationPath, ec);
    if (ec)
        return std::unexpected(
            ArchiveError::of(ArchiveError::Code::cannotCreateDestination, {}, QString::fromStdString(ec.message())));
    const QString rootText = QFile::decodeName(QByteArray::fromStdString(root.string()));

    auto opened = openZip(archivePath);
    if (!opened)
        return std::unexpected(opened.error());
    const Reader reader = std::move(*opened);

    std::unique_ptr<archive, WriterFree> writer(archive_write_disk_new());
    // Names are checked for absolute paths before they are put below the root, which makes them
    // absolute; the writer checks the rest once more.
    archive_write_disk_set_options(writer.get(), ARCHIVE_EXTRACT_SECURE_NODOTDOT | ARCHIVE_EXTRACT_SECURE_SYMLINKS);

    qint64 total = 0;
    const auto written = forEachEntry(
        reader.get(), limits, [&](archive_entry* entry, const QString& inside) -> std::expected<void, ArchiveError> {
            if (inside.isEmpty())
                return {};
            const QString name = entryName(entry);
            const auto type = archive_entry_filetype(entry);
            // Folders that hold selected files are made on the way to them.
            if (select && (type != AE_IFREG || !select(inside)))
                return {};
            if (archive_entry_size_is_set(entry)
                && (archive_entry_size(entry) > limits.maxEntryBytes
                    || archive_entry_size(entry) > limits.maxTotalBytes - total))
                return std::unexpected(ArchiveError::of(ArchiveError::Code::tooLarge, name));

            archive_entry_copy_pathname(entry, QFile::encodeName(rootText + QLatin1Char('/') + inside).constData());
            archive_entry_set_perm(entry, type == AE_IFDIR ? 0755 : 0644);
            if (archive_write_header(writer.get(), entry) < ARCHIVE_WARN)
                return std::unexpected(
                    ArchiveError::of(ArchiveError::Code::writeFailed, name, errorText(writer.get())));

            qint64 entryBytes = 0;
            const auto copied = forEachBlock(reader.get(), name,
                [&](const void* block, size_t size, la_int64_t offset) -> std::expected<void, ArchiveError> {
                    // The sizes in the headers are the archive's word only: count what really comes out.
                    if (static_cast<qint64>(size) > limits.maxTotalBytes - total
                        || static_cast<qint64>(size) > limits.maxEntryBytes - entryBytes)
                        return std::unexpected(ArchiveError::of(ArchiveError::Code::tooLarge, name));
                    total += static_cast<qint64>(size);
                    entryBytes += static_cast<qint64>(size);
                    if (archive_write_data_block(writer.get(), block, size, offset) < ARCHIVE_WARN)
                        return std::unexpected(
                            ArchiveError::of(ArchiveError::Code::writeFailed, name, errorText(writer.get())));
                    return {};
                });
            if (!copied)
                return copied;
            if (archive_write_finish_entry(writer.get()) < ARCHIVE_WARN)
                return std::unexpected(
                    ArchiveError::of(ArchiveError::Code::writeFailed, name, errorText(writer.get())));
            return {};
        });
    if (!written)
        return std::unexpected(written.error());
    if (archive_write_close(writer.get()) < ARCHIVE_WARN)
        return std::unexpected(ArchiveError::of(ArchiveError::Code::writeFailed, {}, errorText(writer.get())));
    return {};
}

} // namespace korvel
