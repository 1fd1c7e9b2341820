/*
 * Turns the bytes of a compiled gettext catalogue into a hash from msgid bytes to translated text.
 * load() reads a file and hands it to parse(), which finds the byte order from the magic number,
 * reads the header and then walks the two string tables in step. Reads go through Reader, which
 * returns nothing for a position outside the file. The first bad entry fails the whole parse, so a
 * caller never holds a half-filled catalogue.
 */
#include "citydb/MoCatalog.h"

#include <QFile>
#include <QStringDecoder>

#include <cstdint>

namespace korvel::citydb {

namespace {

constexpr std::uint32_t littleEndianMagic = 0x950412de;
// The little-endian magic with its four bytes reversed, which is what a big-endian file shows when
// read as little-endian.
constexpr std::uint32_t bigEndianMagic = 0xde120495;

class Reader {
public:
    Reader(const QByteArray& bytes, bool bigEndian)
        : m_bytes(bytes)
        , m_bigEndian(bigEndian)
    {
    }

    // The 32-bit word at offset, none past the end.
    std::optional<std::uint32_t> word(std::uint64_t offset) const
    {
        // The sum is made in 64 bits, so a 32-bit offset near its maximum cannot wrap round and
        // pass the check.
        if (offset + 4 > std::uint64_t(m_bytes.size()))
            return std::nullopt;
        const auto* p = reinterpret_cast<const unsigned char*>(m_bytes.constData()) + offset;
        return m_bigEndian ? std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3]
                           : std::uint32_t(p[3]) << 24 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[1]) << 8 | p[0];
    }

    // The string of table entry i (length, offset), which must end with a NUL inside the file.
    std::optional<QByteArray> string(std::uint32_t table, std::uint32_t i) const
    {
        const std::uint64_t entry = std::uint64_t(table) + std::uint64_t(i) * 8;
        const auto length = word(entry);
        const auto offset = word(entry + 4);
        if (!length || !offset)
            return std::nullopt;
        // The end is the position of the closing NUL, not counted in the length. In a 100-byte
        // file a string at offset 90 may have length 9 at most, with its NUL at byte 99.
        const std::uint64_t end = std::uint64_t(*offset) + *length;
        if (end >= std::uint64_t(m_bytes.size()) || m_bytes[qsizetype(end)] != '\0')
            return std::nullopt;
        return m_bytes.mid(qsizetype(*offset), qsizetype(*length));
    }

private:
    // Held by reference: the bytes must outlive the reader.
    const QByteArray& m_bytes;
    bool m_bigEndian;
};

std::optional<QString> decodeUtf8(const QByteArray& bytes)
{
    // Stateless makes a sequence cut off at the end count as an error instead of being held back
    // for a next call.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // decode() only does its work when converted to QString, so hasError() must be asked after
    // this line.
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

} // namespace

std::expected<MoCatalog, CityDataError> MoCatalog::parse(const QByteArray& bytes, const QString& name)
{
    auto fail = [&](const QString& why) {
        return std::unexpected(CityDataError::malformedCatalogue(name + QStringLiteral(": ") + why));
    };
    const auto magic = Reader(bytes, false).word(0);
    if (!magic || (*magic != littleEndianMagic && *magic != bigEndianMagic))
        return fail(QStringLiteral("not a gettext catalogue"));
    const Reader reader(bytes, *magic == bigEndianMagic);
    const auto revision = reader.word(4);
    const auto count = reader.word(8);
    const auto originals = reader.word(12);
    const auto translations = reader.word(16);
    if (!revision || !count || !originals || !translations)
        return fail(QStringLiteral("header cut short"));
    // The major revision is the upper half of the word: 0 and 1 pass with any minor number.
    if ((*revision >> 16) > 1)
        return fail(QStringLiteral("unknown revision %1").arg(*revision));

    MoCatalog catalogue;
    // A false count needs no check of its own: the first entry outside the file ends the loop with
    // an error.
    for (std::uint32_t i = 0; i < *count; ++i) {
        const auto msgid = reader.string(*originals, i);
        const auto msgstr = reader.string(*translations, i);
        if (!msgid || !msgstr)
            return fail(QStringLiteral("entry %1 lies outside the file").arg(i));
        // A plural entry holds its forms one after another, separated by NULs: keep the first.
        const QByteArray id = msgid->left(msgid->indexOf('\0') < 0 ? msgid->size() : msgid->indexOf('\0'));
        const QByteArray first = msgstr->left(msgstr->indexOf('\0') < 0 ? msgstr->size() : msgstr->indexOf('\0'));
        const auto text = decodeUtf8(first);
        if (!text || !decodeUtf8(id))
            return fail(QStringLiteral("entry %1 is not UTF-8").arg(i));
        // On a repeated msgid, such as two entries that are equal up to their first NUL, the
        // earlier one stays.
        if (!catalogue.m_messages.contains(id))
            catalogue.m_messages.insert(id, *text);
    }
    return catalogue;
}

std::expected<MoCatalog, CityDataError> MoCatalog::load(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::unexpected(CityDataError::unreadableFile(path, file.errorString()));
    return parse(file.readAll(), path);
}

std::optional<QString> MoCatalog::value(const QByteArray& msgid) const
{
    const auto it = m_messages.constFind(msgid);
    if (it == m_messages.cend())
        return std::nullopt;
    return *it;
}

} // namespace korvel::citydb
