/*
 * Checks an encrypted firmware or language container held in memory and reports the first check
 * that fails. Both validators go through checkedHeader, which tests the length, decrypts the first
 * 64 bytes and checks the padding, in that order. The firmware validator then compares the version
 * text, and both end with the byte sum when a checksum is given. The sum is split into addByteSum
 * and checkByteSum, so a caller can feed a file in blocks and get the same answer as from one
 * buffer.
 */
#include "firmware/FirmwareValidation.h"

#include "core/SpacesAndTabs.h"

#include <QtEndian>

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <memory>

namespace korvel {

namespace {

using Error = FirmwareValidationError;

constexpr qsizetype headerSize = 64;
constexpr qsizetype paddingSize = 16;
// The length field takes four bytes from here and ends at 80, which is firmwareMinimumSize. The
// two must change together, or checkedHeader would read past the end of a short file.
constexpr qsizetype lengthFieldOffset = 76;
constexpr qsizetype versionSize = 6;

// Gives -1 for anything but a hexadecimal digit. Callers test for that before they shift or
// combine digits.
int hexDigit(QChar c)
{
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
        return c.unicode() - '0';
    if (c >= QLatin1Char('a') && c <= QLatin1Char('f'))
        return c.unicode() - 'a' + 10;
    if (c >= QLatin1Char('A') && c <= QLatin1Char('F'))
        return c.unicode() - 'A' + 10;
    return -1;
}

// Sixteen bytes written as exactly 32 hexadecimal digits.
std::optional<std::array<unsigned char, 16>> keyBytes(const QString& hex)
{
    // Must come before the loop, which indexes up to hex[31] without looking at the size again.
    if (hex.size() != 32)
        return std::nullopt;
    std::array<unsigned char, 16> bytes {};
    for (qsizetype i = 0; i < 16; ++i) {
        const int high = hexDigit(hex[2 * i]);
        const int low = hexDigit(hex[2 * i + 1]);
        if (high < 0 || low < 0)
            return std::nullopt;
        // The first digit of a pair is the high half: "4f" gives 4 << 4 | 15 = 0x4f.
        bytes[static_cast<std::size_t>(i)] = static_cast<unsigned char>(high << 4 | low);
    }
    return bytes;
}

// Deleter for the unique_ptr in decryptFirmwareHeader, so the context is freed whichever OpenSSL
// call fails.
struct CipherFree {
    void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};

// Hexadecimal digits only, after at most one "+"; nothing else, and nothing that overflows 64 bits.
std::optional<std::uint64_t> parseHex(QStringView text)
{
    if (text.startsWith(QLatin1Char('+')))
        text = text.sliced(1);
    if (text.isEmpty())
        return std::nullopt;
    std::uint64_t value = 0;
    for (const QChar c : text) {
        const int digit = hexDigit(c);
        if (digit < 0)
            return std::nullopt;
        // The shift below pushes out the top four bits, so they must still be zero. Sixteen
        // significant digits fit, a seventeenth is refused, and leading zeros do not count.
        if (value > (UINT64_MAX >> 4))
            return std::nullopt;
        value = (value << 4) | static_cast<std::uint64_t>(digit);
    }
    return value;
}

std::expected<DecryptedFirmwareHeader, Error> checkedHeader(QByteArrayView file, const FirmwareHeaderKey& key)
{
    if (file.size() < firmwareMinimumSize)
        return std::unexpected(Error::of(Error::Code::fileTooShort));
    // The field lies behind the encrypted part, so it is read from the raw file, and in
    // little-endian order whatever the host's byte order.
    const std::uint32_t contentLength = qFromLittleEndian<quint32>(file.data() + lengthFieldOffset);
    auto header = decryptFirmwareHeader(file, key);
    if (!header)
        return header;
    if (auto padded = checkHeaderPadding(*header, contentLength); !padded)
        return std::unexpected(padded.error());
    return header;
}

} // namespace

std::expected<DecryptedFirmwareHeader, FirmwareValidationError> decryptFirmwareHeader(
    QByteArrayView file, const FirmwareHeaderKey& key)
{
    if (file.size() < headerSize)
        return std::unexpected(Error::of(Error::Code::decryptionFailed));
    auto keyData = keyBytes(key.key.reveal());
    auto ivData = keyBytes(key.iv.reveal());
    if (!keyData || !ivData)
        return std::unexpected(Error::of(Error::Code::decryptionFailed));

    DecryptedFirmwareHeader header {};
    std::unique_ptr<EVP_CIPHER_CTX, CipherFree> ctx(EVP_CIPHER_CTX_new());
    int written = 0;
    int finalWritten = 0;
    // The chain stops at the first call that fails. Padding is switched off because
    // checkHeaderPadding inspects those bytes itself; with it on, OpenSSL would keep the last
    // block out of the output. The 64 bytes are whole cipher blocks, so the final call has no
    // remainder to deal with.
    const bool ok = ctx
        && EVP_DecryptInit_ex(ctx.get(), EVP_aes_128_cbc(), nullptr, keyData->data(), ivData->data()) == 1
        && EVP_CIPHER_CTX_set_padding(ctx.get(), 0) == 1
        && EVP_DecryptUpdate(ctx.get(), header.data(), &written, reinterpret_cast<const unsigned char*>(file.data()),
               static_cast<int>(headerSize))
            == 1
        && EVP_DecryptFinal_ex(ctx.get(), header.data() + written, &finalWritten) == 1;
    // Done before ok is looked at, so these binary copies of key and IV are wiped after a failed
    // decryption too. A plain memset could be optimised away, as nothing reads the memory
    // afterwards.
    OPENSSL_cleanse(keyData->data(), keyData->size());
    OPENSSL_cleanse(ivData->data(), ivData->size());
    if (!ok)
        return std::unexpected(Error::of(Error::Code::decryptionFailed));
    return header;
}

std::expected<void, FirmwareValidationError> checkHeaderPadding(
    const DecryptedFirmwareHeader& header, std::uint64_t contentLength)
{
    // Compared while still unsigned, so that a huge length cannot turn into a negative start index
    // in the cast.
    if (contentLength > static_cast<std::uint64_t>(headerSize))
        return std::unexpected(Error::of(Error::Code::decryptionFailed));
    const auto start = static_cast<qsizetype>(contentLength);
    // Just a content length of 48 passes, as 64 - 48 = 16. A length of 40 would leave 24 bytes and
    // is refused even if each of them is 0x10.
    if (headerSize - start != paddingSize)
        return std::unexpected(Error::of(Error::Code::decryptionFailed));
    for (qsizetype i = start; i < headerSize; ++i) {
        if (header[static_cast<std::size_t>(i)] != 0x10)
            return std::unexpected(Error::of(Error::Code::decryptionFailed));
    }
    return {};
}

QString embeddedFirmwareVersion(const DecryptedFirmwareHeader& header)
{
    QString text;
    for (qsizetype i = 0; i < versionSize; ++i) {
        const std::uint8_t byte = header[static_cast<std::size_t>(i)];
        // A zero byte is skipped wherever it stands and does not end the text: 31 2E 30 00 2E 35
        // reads as "1.0.5"  without its last zero, that is, "1.0.5".
        if (byte == 0)
            continue;
        if (byte >= 0x80)
            return {};
        text.append(QLatin1Char(static_cast<char>(byte)));
    }
    return trimmedOfSpacesAndTabs(text);
}

std::uint64_t addByteSum(std::uint64_t sum, QByteArrayView bytes)
{
    // char may be signed. Without the cast a byte of 0xFF would take 1 from the sum instead of
    // adding 255.
    for (const char c : bytes)
        sum += static_cast<unsigned char>(c);
    return sum;
}

std::expected<void, FirmwareValidationError> checkByteSum(std::uint64_t sum, qint64 size, const QString& expected)
{
    QStringView digits(expected);
    if (digits.startsWith(QLatin1String("0x")) || digits.startsWith(QLatin1String("0X")))
        digits = digits.sliced(2);
    // Numbers are compared, not texts, so "0x01F4" and "1f4" both match a sum of 500. Text that
    // parseHex refuses matches no sum and is reported as a mismatch.
    const auto wanted = parseHex(digits);
    if (wanted && *wanted == sum)
        return {};
    const QString computed = QStringLiteral("0x%1 (%2, %3 bytes)")
                                 .arg(QString::number(sum, 16).toUpper(), QString::number(sum), QString::number(size));
    return std::unexpected(Error::checksumMismatch(expected, computed));
}

std::expected<void, FirmwareValidationError> verifyByteSumChecksum(QByteArrayView file, const QString& expected)
{
    return checkByteSum(addByteSum(0, file), file.size(), expected);
}

std::expected<void, FirmwareValidationError> validateFirmwareFile(QByteArrayView file, const QString& expectedVersion,
    const std::optional<QString>& expectedChecksum, const FirmwareHeaderKey& key)
{
    const auto header = checkedHeader(file, key);
    if (!header)
        return std::unexpected(header.error());
    const QString embedded = embeddedFirmwareVersion(*header);
    // A comparison of text, unlike isSameFirmwareVersion: "1.0" and "1.0.0" differ here.
    if (embedded != expectedVersion)
        return std::unexpected(Error::versionMismatch(embedded, expectedVersion));
    if (expectedChecksum)
        return verifyByteSumChecksum(file, *expectedChecksum);
    return {};
}

std::expected<void, FirmwareValidationError> validateLanguageFile(
    QByteArrayView file, const std::optional<QString>& expectedChecksum, const FirmwareHeaderKey& key)
{
    const auto header = checkedHeader(file, key);
    if (!header)
        return std::unexpected(header.error());
    if (expectedChecksum)
        return verifyByteSumChecksum(file, *expectedChecksum);
    return {};
}

} // namespace korvel
