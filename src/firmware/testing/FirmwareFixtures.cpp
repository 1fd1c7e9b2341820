/*
 * Builds firmware files for tests from a layout and computes the sums and digests to compare with
 * them. firmwareFile fills a 64-byte header, has encryptHeader encrypt it and appends 16 plain
 * bytes and the body, so the body starts at offset 80.
 */
#include "firmware/testing/FirmwareFixtures.h"

#include <QtEndian>

#include <openssl/evp.h>
#include <openssl/sha.h>

#include <memory>

namespace korvel::fixtures {

// Each text is 32 hex digits, which encryptHeader decodes to the 16 bytes that AES-128 takes as
// key and as CBC initial vector.
FirmwareHeaderKey testHeaderKey()
{
    return { Secret(QStringLiteral("6b441f0126a31d67b1d4a2ea7c62ec97")),
        Secret(QStringLiteral("6bfd90ad24d7f175dc2bb3923843170e")) };
}

QByteArray encryptHeader(QByteArrayView plain, const FirmwareHeaderKey& key)
{
    const QByteArray k = QByteArray::fromHex(key.key.reveal().toLatin1());
    const QByteArray iv = QByteArray::fromHex(key.iv.reveal().toLatin1());
    QByteArray out(plain.size() + 16, '\0');
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    int written = 0;
    int last = 0;
    EVP_EncryptInit_ex(ctx.get(), EVP_aes_128_cbc(), nullptr, reinterpret_cast<const unsigned char*>(k.constData()),
        reinterpret_cast<const unsigned char*>(iv.constData()));
    // With the cipher's padding off, the output is as long as the input and the caller's last
    // block is kept as it is, even when malformed. The input must therefore be a multiple of 16
    // bytes.
    EVP_CIPHER_CTX_set_padding(ctx.get(), 0);
    EVP_EncryptUpdate(ctx.get(), reinterpret_cast<unsigned char*>(out.data()), &written,
        reinterpret_cast<const unsigned char*>(plain.data()), static_cast<int>(plain.size()));
    EVP_EncryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(out.data()) + written, &last);
    out.truncate(written + last);
    return out;
}

QByteArray firmwareFile(const FirmwareFileLayout& layout, const FirmwareHeaderKey& key)
{
    QByteArray header(64, layout.fill);
    const QByteArray version = layout.version.left(6);
    // The version field is six bytes, cut or filled up with zeros: "1.2" gives its three
    // characters and three zero bytes.
    for (int i = 0; i < 6; ++i)
        header[i] = i < version.size() ? version[i] : '\0';
    // The default is a full PKCS#7 block, sixteen bytes of 16, which marks the first 48 bytes as
    // content. A shorter padding leaves layout.fill in the rest of the block.
    const QByteArray padding = layout.padding.value_or(QByteArray(16, '\x10'));
    for (int i = 0; i < 16 && i < padding.size(); ++i)
        header[48 + i] = padding[i];

    QByteArray file = encryptHeader(header, key);
    file.append(QByteArray(12, layout.fill));
    char length[4];
    // Taken from the layout and not from the body's size, so a test can make the two disagree.
    qToLittleEndian<quint32>(layout.lengthField, length);
    file.append(length, 4);
    file.append(layout.body);
    return file;
}

std::uint64_t byteSum(QByteArrayView bytes)
{
    std::uint64_t sum = 0;
    // The cast keeps bytes from 0x80 up positive where char is signed: 0xFF adds 255, not -1.
    for (const char c : bytes)
        sum += static_cast<unsigned char>(c);
    return sum;
}

QString checksumText(QByteArrayView bytes)
{
    // Lower-case hex without leading zeros: the bytes 01 FF sum to 256 and give "100"; no bytes
    // give "0".
    return QString::number(byteSum(bytes), 16);
}

QString sha256Hex(QByteArrayView bytes)
{
    unsigned char digest[SHA256_DIGEST_LENGTH];
    EVP_Digest(bytes.data(), static_cast<size_t>(bytes.size()), digest, nullptr, EVP_sha256(), nullptr);
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(digest), sizeof digest).toHex());
}

} // namespace korvel::fixtures
