#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>

namespace korvel::fixtures {

// Builds zip archives with libarchive's writer, entry by entry, in the order added. Large entries
// are generated while they are written, so a pack of hundreds of megabytes never sits in memory.
class ZipBuilder {
public:
    enum class Compression { deflate, store };

    explicit ZipBuilder(Compression compression = Compression::deflate)
        : m_compression(compression)
    {
    }

    ZipBuilder& file(const QString& name, const QByteArray& data, unsigned permissions = 0644);
    ZipBuilder& folder(const QString& name, unsigned permissions = 0755);
    ZipBuilder& symlink(const QString& name, const QString& target);
    // `size` zero bytes: compresses to almost nothing (a zip bomb's payload).
    ZipBuilder& zeros(const QString& name, std::int64_t size);
    // `size` pseudo-random bytes from seed: the same seed gives the same bytes.
    ZipBuilder& random(const QString& name, std::int64_t size, std::uint32_t seed);
    // An entry whose central-directory record says it is of the given Unix file type (AE_IFCHR,
    // AE_IFIFO ...). The zip writer refuses such entries, so the record is patched afterwards.
    ZipBuilder& special(const QString& name, unsigned type);

    // The archive in memory; empty when the writer failed.
    QByteArray bytes() const;
    // Writes the archive to path (streamed); false when that failed.
    bool writeTo(const QString& path) const;

    // The bytes random() generates.
    static QByteArray randomBytes(std::int64_t size, std::uint32_t seed);

    // A zip of one file, `name`, of `size` zero bytes (below 4 GiB), made in milliseconds where
    // zeros() compresses every byte: its deflate stream repeats one block of a mebibyte of zeros,
    // so 1 GiB packs into about 1 MB, as archive bombs do. The sizes in its headers are true.
    static QByteArray zerosBomb(const QString& name, std::int64_t size);

private:
    enum class Kind { file, folder, symlink, zeros, random, special };
    struct Entry {
        Kind kind;
        QString name;
        QByteArray data; // file content, or a link's target
        std::int64_t size = 0;
        std::uint32_t seed = 0;
        unsigned type = 0;
        unsigned permissions = 0644;
    };

    bool write(void* archive) const;
    QByteArray patched(QByteArray zip) const;

    Compression m_compression;
    QList<Entry> m_entries;
};

} // namespace korvel::fixtures
