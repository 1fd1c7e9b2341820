/*
 * Makes language files, the archives that hold them and descriptions whose sizes and checksums are
 * computed from the actual bytes. Small packs are built in memory: packArchive zips a list of
 * files, and v1Info or v2Info describes the result. writeLargeV2Pack streams a generated zip to
 * disk instead and hashes the finished file afterwards, since the description needs the size and
 * SHA-256 of what was written.
 */
#include "firmware/testing/LanguagePackFixtures.h"

#include "firmware/testing/ZipBuilder.h"

#include <QFile>
#include <QFileInfo>

#include <openssl/evp.h>

#include <memory>

namespace korvel::fixtures {

QByteArray languageFile(const QByteArray& body, const FirmwareHeaderKey& key)
{
    // Apart from version and body the layout keeps its defaults, so lengthField stays 48 whatever
    // the body's size.
    FirmwareFileLayout layout;
    layout.version = "LANG";
    layout.body = body;
    return firmwareFile(layout, key);
}

QByteArray packArchive(const QList<PackFile>& files)
{
    ZipBuilder zip;
    for (const PackFile& f : files)
        zip.file(f.path, f.data);
    return zip.bytes();
}

LanguagePackInfo v1Info(qint64 id, const QString& fwVersion, const QList<PackFile>& files, const QStringList& listed)
{
    LanguagePackInfo info { id, QStringLiteral("QRT4410"), fwVersion, {} };
    // File ids derive from the pack's id: pack 7 numbers its files 701, 702 and so on, in the
    // order of listed.
    qint64 fileId = id * 100;
    for (const QString& name : listed) {
        QString checksum = QStringLiteral("0");
        // The loop runs to the end, so of several files with the same path the last one's checksum
        // counts.
        for (const PackFile& f : files) {
            if (f.path == name)
                checksum = checksumText(f.data);
        }
        info.files.append({ ++fileId, name.section(QLatin1Char('.'), 0, 0), name, checksum });
    }
    return info;
}

LanguagePackV2Info v2Info(qint64 id, const QString& packVersion, const QByteArray& zip)
{
    return { id, QStringLiteral("QRT4410"), packVersion, zip.size(), sha256Hex(zip) };
}

std::optional<QString> fileSha256(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> md(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    EVP_DigestInit_ex(md.get(), EVP_sha256(), nullptr);
    QByteArray chunk(1 << 20, '\0');
    for (;;) {
        const qint64 n = file.read(chunk.data(), chunk.size());
        // A read error gives no hash at all rather than the hash of the part read so far.
        if (n < 0)
            return std::nullopt;
        if (n == 0)
            break;
        EVP_DigestUpdate(md.get(), chunk.constData(), static_cast<size_t>(n));
    }
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    EVP_DigestFinal_ex(md.get(), digest, &size);
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(digest), size).toHex());
}

std::optional<LargePack> writeLargeV2Pack(const QString& zipPath, qint64 totalBytes, quint32 seed)
{
    // Sizes spread evenly over the powers of two from 4 KB to 8 MB, in folders two and three
    // levels deep, as a pack of fonts and interface texts for many languages is laid out.
    static const QStringList top { QStringLiteral("fonts"), QStringLiteral("ui"), QStringLiteral("voice") };
    static const QStringList languages { QStringLiteral("de"), QStringLiteral("en"), QStringLiteral("es"),
        QStringLiteral("fr"), QStringLiteral("it"), QStringLiteral("ja"), QStringLiteral("ko"), QStringLiteral("pt"),
        QStringLiteral("zh-Hans"), QStringLiteral("zh-Hant") };
    // Xorshift never leaves state 0, so seed 0 is treated as 1.
    std::uint32_t state = seed ? seed : 1;
    auto next = [&state] {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    };
    ZipBuilder zip;
    LargePack pack;
    while (pack.unpackedBytes < totalBytes) {
        const int shift = 12 + static_cast<int>(next() % 12); // 4 KB .. 8 MB
        qint64 size = (qint64(1) << shift) + qint64(next() % (1u << shift));
        // The upper limit trims files drawn with shift 23, which could reach almost 16 MB, and
        // cuts the last file to what is left. The floor of 4096 comes after that, so the total can
        // overshoot: with 100 bytes left, a file of 4096 is still added, 3996 too many.
        size = std::min<qint64>({ size, qint64(8) << 20, totalBytes - pack.unpackedBytes });
        size = std::max<qint64>(size, 4096);
        const QString folder = top[next() % top.size()] + QLatin1Char('/') + languages[next() % languages.size()]
            + (next() % 2 ? QStringLiteral("/extra") : QString());
        const QString name = QStringLiteral("%1/item%2.bin").arg(folder).arg(pack.fileCount);
        // This just records name, size and seed; the bytes are generated during writeTo.
        zip.random(name, size, next());
        pack.unpackedBytes += size;
        ++pack.fileCount;
    }
    if (!zip.writeTo(zipPath))
        return std::nullopt;
    const auto sha = fileSha256(zipPath);
    if (!sha)
        return std::nullopt;
    pack.info = { 1, QStringLiteral("QRT4410"), QStringLiteral("bench"), QFileInfo(zipPath).size(), *sha };
    return pack;
}

} // namespace korvel::fixtures
