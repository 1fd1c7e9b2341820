/*
 * Turns a list of recorded entries into a zip archive. The adding methods just append to
 * m_entries; bytes and writeTo then set up a libarchive writer and pass it to write, which goes
 * through the entries in order and closes the archive. Special entries are written as empty
 * regular files and corrected by patched in the finished bytes, so an archive that holds one is
 * built in memory. Neither output method changes the builder, so either can be called again.
 * zerosBomb stands apart: it writes the zip format by hand around a repeated deflate block.
 */
#include "firmware/testing/ZipBuilder.h"

#include <QFile>
#include <QtEndian>

#include <archive.h>
#include <archive_entry.h>
#include <zlib.h>

#include <memory>

namespace korvel::fixtures {

namespace {

struct WriterFree {
    void operator()(archive* a) const { archive_write_free(a); }
};

// xorshift32: fast, and the same everywhere.
struct Noise {
    // Must not start at 0, from which xorshift never moves; the callers replace a seed of 0 with
    // 1.
    std::uint32_t state;
    void fill(char* out, qsizetype n)
    {
        for (qsizetype i = 0; i < n; ++i) {
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            // Each byte is the top byte of a new state, so splitting a sequence over several calls
            // doesn't change it.
            out[i] = static_cast<char>(state >> 24);
        }
    }
};

la_ssize_t appendToArray(archive*, void* data, const void* buffer, size_t length)
{
    static_cast<QByteArray*>(data)->append(static_cast<const char*>(buffer), static_cast<qsizetype>(length));
    return static_cast<la_ssize_t>(length);
}

} // namespace

ZipBuilder& ZipBuilder::file(const QString& name, const QByteArray& data, unsigned permissions)
{
    m_entries.append({ Kind::file, name, data, data.size(), 0, 0, permissions });
    return *this;
}

ZipBuilder& ZipBuilder::folder(const QString& name, unsigned permissions)
{
    m_entries.append({ Kind::folder, name, {}, 0, 0, 0, permissions });
    return *this;
}

ZipBuilder& ZipBuilder::symlink(const QString& name, const QString& target)
{
    m_entries.append({ Kind::symlink, name, QFile::encodeName(target), 0 });
    return *this;
}

ZipBuilder& ZipBuilder::zeros(const QString& name, std::int64_t size)
{
    m_entries.append({ Kind::zeros, name, {}, size });
    return *this;
}

ZipBuilder& ZipBuilder::random(const QString& name, std::int64_t size, std::uint32_t seed)
{
    m_entries.append({ Kind::random, name, {}, size, seed });
    return *this;
}

ZipBuilder& ZipBuilder::special(const QString& name, unsigned type)
{
    m_entries.append({ Kind::special, name, {}, 0, 0, type });
    return *this;
}

QByteArray ZipBuilder::randomBytes(std::int64_t size, std::uint32_t seed)
{
    QByteArray bytes(static_cast<qsizetype>(size), '\0');
    Noise { seed ? seed : 1 }.fill(bytes.data(), bytes.size());
    return bytes;
}

bool ZipBuilder::write(void* handle) const
{
    auto* a = static_cast<archive*>(handle);
    constexpr qsizetype chunk = 1 << 20;
    QByteArray buffer;
    for (const Entry& e : m_entries) {
        std::unique_ptr<archive_entry, decltype(&archive_entry_free)> entry(archive_entry_new(), &archive_entry_free);
        archive_entry_set_pathname_utf8(entry.get(), e.name.toUtf8().constData());
        // A fixed time instead of the clock, so that the archive doesn't change with the moment it
        // is built.
        archive_entry_set_mtime(entry.get(), 1700000000, 0);
        switch (e.kind) {
        case Kind::folder:
            archive_entry_set_filetype(entry.get(), AE_IFDIR);
            archive_entry_set_perm(entry.get(), e.permissions);
            break;
        case Kind::symlink:
            archive_entry_set_filetype(entry.get(), AE_IFLNK);
            archive_entry_set_perm(entry.get(), 0777);
            archive_entry_set_symlink(entry.get(), e.data.constData());
            break;
        // Covers special entries as well; patched fills in their real type later.
        default:
            archive_entry_set_filetype(entry.get(), AE_IFREG);
            archive_entry_set_perm(entry.get(), e.permissions);
            archive_entry_set_size(entry.get(), e.size);
            break;
        }
        // Anything but ARCHIVE_OK counts as failure, so even a libarchive warning about an entry
        // ends the build.
        if (archive_write_header(a, entry.get()) != ARCHIVE_OK)
            return false;
        if (e.kind == Kind::file) {
            if (!e.data.isEmpty() && archive_write_data(a, e.data.constData(), static_cast<size_t>(e.data.size())) < 0)
                return false;
        } else if (e.kind == Kind::zeros || e.kind == Kind::random) {
            // One generator serves all chunks of the entry, so the bytes equal those of
            // randomBytes for the same size and seed.
            Noise noise { e.seed ? e.seed : 1 };
            // Also clears what an earlier random entry left in the buffer.
            buffer.fill('\0', chunk);
            for (std::int64_t left = e.size; left > 0;) {
                const qsizetype n = static_cast<qsizetype>(std::min<std::int64_t>(left, chunk));
                if (e.kind == Kind::random)
                    noise.fill(buffer.data(), n);
                if (archive_write_data(a, buffer.constData(), static_cast<size_t>(n)) < 0)
                    return false;
                left -= n;
            }
        }
    }
    // Closing writes the central directory, which patched later searches.
    return archive_write_close(a) == ARCHIVE_OK;
}

QByteArray ZipBuilder::patched(QByteArray zip) const
{
    // Central-directory records: "PK\1\2", version made by at +4 (high byte: host system, 3 is
    // Unix), name length at +28, extra length at +30, comment length at +32, external
    // attributes at +38 (the Unix mode in the high 16 bits), name at +46.
    for (qsizetype at = zip.indexOf("PK\x01\x02"); at >= 0 && at + 46 <= zip.size();
         at = zip.indexOf("PK\x01\x02", at + 4)) {
        const auto nameLength = qFromLittleEndian<quint16>(zip.constData() + at + 28);
        const QByteArray name = zip.mid(at + 46, nameLength);
        for (const Entry& e : m_entries) {
            // The signature alone isn't enough, as the same four bytes may occur in file contents;
            // the name at +46 has to be that of a special entry.
            if (e.kind != Kind::special || e.name.toUtf8() != name)
                continue;
            zip[at + 5] = 3;
            // For AE_IFCHR, octal 020000, the mode becomes 020644, which is 0x21A4, and the field
            // 0x21A40000.
            qToLittleEndian<quint32>(quint32(e.type | 0644) << 16, zip.data() + at + 38);
        }
    }
    return zip;
}

QByteArray ZipBuilder::bytes() const
{
    QByteArray out;
    // Declared after out so that it is destroyed first, while the array its callback appends to
    // still exists.
    std::unique_ptr<archive, WriterFree> a(archive_write_new());
    archive_write_set_format_zip(a.get());
    if (m_compression == Compression::store)
        archive_write_set_format_option(a.get(), "zip", "compression", "store");
    // Keeps the writer from padding the end of the archive to a full block.
    archive_write_set_bytes_in_last_block(a.get(), 1);
    if (archive_write_open(a.get(), &out, nullptr, &appendToArray, nullptr) != ARCHIVE_OK || !write(a.get()))
        return {};
    return patched(out);
}

bool ZipBuilder::writeTo(const QString& path) const
{
    const bool hasSpecial
        = std::any_of(m_entries.begin(), m_entries.end(), [](const Entry& e) { return e.kind == Kind::special; });
    if (hasSpecial) {
        const QByteArray zip = bytes();
        QFile file(path);
        return !zip.isEmpty() && file.open(QIODevice::WriteOnly) && file.write(zip) == zip.size();
    }
    std::unique_ptr<archive, WriterFree> a(archive_write_new());
    archive_write_set_format_zip(a.get());
    if (m_compression == Compression::store)
        archive_write_set_format_option(a.get(), "zip", "compression", "store");
    archive_write_set_bytes_in_last_block(a.get(), 1);
    if (archive_write_open_filename(a.get(), QFile::encodeName(path).constData()) != ARCHIVE_OK)
        return false;
    return write(a.get());
}

QByteArray ZipBuilder::zerosBomb(const QString& name, std::int64_t size)
{
    constexpr std::int64_t block = 1 << 20;
    // The sizes and offsets below are 32-bit fields, so 4 GiB and more is refused.
    if (size < 0 || size >= (std::int64_t(1) << 32))
        return {};
    // A raw deflate stream: after a full flush the compressor starts afresh on a byte boundary, so
    // each further mebibyte of zeros compresses to the very same bytes.
    z_stream z {};
    // Negative window bits give raw deflate without the zlib header and checksum, which is the
    // form a zip entry holds.
    if (deflateInit2(&z, 9, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return {};
    // deflateSome calls deflate once and doesn't loop, so out has to take a whole block's output
    // plus the flush marker.
    QByteArray out(int(deflateBound(&z, block)) + 64, Qt::Uninitialized);
    const QByteArray zeros(block, '\0');
    auto deflateSome = [&](std::int64_t n, int flush) {
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zeros.constData()));
        z.avail_in = uInt(n);
        z.next_out = reinterpret_cast<Bytef*>(out.data());
        z.avail_out = uInt(out.size());
        deflate(&z, flush);
        return out.left(out.size() - qsizetype(z.avail_out));
    };
    const QByteArray whole = size >= block ? deflateSome(block, Z_FULL_FLUSH) : QByteArray();
    // Z_FINISH ends the stream and is needed even when no input remains: 2.5 MiB gives whole twice
    // and a rest of 512 KiB, while 3 MiB gives whole three times and a rest that holds just the
    // end of the stream.
    const QByteArray rest = deflateSome(size % block, Z_FINISH);
    deflateEnd(&z);

    QByteArray data;
    data.reserve(whole.size() * qsizetype(size / block) + rest.size());
    for (std::int64_t i = 0; i < size / block; ++i)
        data += whole;
    data += rest;
    // The zip stores the checksum of the unpacked bytes. crc32_combine joins the checksums of two
    // adjoining pieces using the second one's length, so a full block is summed once and its value
    // reused for each repeat.
    uLong crc = crc32(0, reinterpret_cast<const Bytef*>(zeros.constData()), uInt(block));
    uLong total = 0;
    for (std::int64_t i = 0; i < size / block; ++i)
        total = crc32_combine(total, crc, block);
    total = crc32_combine(
        total, crc32(0, reinterpret_cast<const Bytef*>(zeros.constData()), uInt(size % block)), size % block);

    const QByteArray fileName = name.toUtf8();
    // Zip fields are little-endian: 0x04034b50 is stored as 50 4b 03 04, which begins with the
    // letters PK.
    auto le16 = [](QByteArray& to, quint16 v) { to.append(char(v & 0xff)).append(char(v >> 8)); };
    auto le32 = [](QByteArray& to, quint32 v) {
        for (int i = 0; i < 4; ++i)
            to.append(char((v >> (8 * i)) & 0xff));
    };
    QByteArray zip;
    le32(zip, 0x04034b50); // local file header
    le16(zip, 20); // version needed: deflate
    le16(zip, 0); // flags
    le16(zip, 8); // deflated
    le16(zip, 0); // time
    le16(zip, 0x5721); // date: 2023-09-01
    le32(zip, quint32(total));
    le32(zip, quint32(data.size()));
    le32(zip, quint32(size));
    le16(zip, quint16(fileName.size()));
    le16(zip, 0);
    zip += fileName;
    zip += data;
    // The directory's offset: 30 bytes of local header plus the name and the data.
    const quint32 directoryAt = quint32(zip.size());
    le32(zip, 0x02014b50); // central directory record
    le16(zip, 3 << 8 | 20); // made by Unix
    le16(zip, 20);
    le16(zip, 0);
    le16(zip, 8);
    le16(zip, 0);
    le16(zip, 0x5721);
    le32(zip, quint32(total));
    le32(zip, quint32(data.size()));
    le32(zip, quint32(size));
    le16(zip, quint16(fileName.size()));
    le16(zip, 0); // extra
    le16(zip, 0); // comment
    le16(zip, 0); // disk
    le16(zip, 0); // internal attributes
    le32(zip, quint32(0100644) << 16); // a regular file, 0644
    // Zero because the local header is the first thing in the archive.
    le32(zip, 0); // local header's offset
    zip += fileName;
    const quint32 directorySize = quint32(zip.size()) - directoryAt;
    le32(zip, 0x06054b50); // end of central directory
    le16(zip, 0);
    le16(zip, 0);
    // Entries on this disk, then entries in total.
    le16(zip, 1);
    le16(zip, 1);
    le32(zip, directorySize);
    le32(zip, directoryAt);
    le16(zip, 0);
    return zip;
}

} // namespace korvel::fixtures
