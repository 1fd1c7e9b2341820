/*
 * Builds signed release archives for tests, from file lists in memory or from a folder on disk.
 * releaseManifest describes the files, its encoded bytes are signed with a ReleaseSigningKey, and
 * releaseZip packs manifest, signature and files in that order. releaseArchiveOfFolder runs the
 * whole chain. The signature covers the exact manifest bytes, so those same bytes must go into the
 * archive.
 */
#include "update/testing/ReleaseFixtures.h"

#include "core/Files.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <openssl/evp.h>
#include <openssl/pem.h>

#include <memory>

namespace korvel::fixtures {

namespace {

struct KeyFree {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};

// Copies both halves out of an OpenSSL key that the caller still owns. Either half failing gives
// no pair at all.
std::optional<ReleaseSigningKey> rawKeys(EVP_PKEY* key)
{
    ReleaseSigningKey pair;
    size_t length = 32;
    pair.privateKey.resize(32);
    pair.publicKey.resize(32);
    if (EVP_PKEY_get_raw_private_key(key, reinterpret_cast<unsigned char*>(pair.privateKey.data()), &length) != 1)
        return std::nullopt;
    // The length goes in as the buffer size and comes back as the bytes written, so it is set
    // again before the second call.
    length = 32;
    if (EVP_PKEY_get_raw_public_key(key, reinterpret_cast<unsigned char*>(pair.publicKey.data()), &length) != 1)
        return std::nullopt;
    return pair;
}

} // namespace

ReleaseSigningKey ReleaseSigningKey::generate()
{
    EVP_PKEY* key = nullptr;
    std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> context(
        EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr), &EVP_PKEY_CTX_free);
    EVP_PKEY_keygen_init(context.get());
    EVP_PKEY_keygen(context.get(), &key);
    std::unique_ptr<EVP_PKEY, KeyFree> owned(key);
    return rawKeys(key).value_or(ReleaseSigningKey {});
}

std::optional<ReleaseSigningKey> ReleaseSigningKey::fromPemFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray pem = file.readAll();
    // The BIO reads the bytes of pem in place, so pem has to outlive it; being declared earlier,
    // it is destroyed later.
    std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new_mem_buf(pem.constData(), int(pem.size())), &BIO_free);
    std::unique_ptr<EVP_PKEY, KeyFree> key(PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr));
    // PEM can hold other key types, such as RSA, which have no raw 32-byte form.
    if (!key || EVP_PKEY_id(key.get()) != EVP_PKEY_ED25519)
        return std::nullopt;
    return rawKeys(key.get());
}

// Needs only the private half, from which OpenSSL rebuilds the key. The result is 64 bytes, or
// empty when a step fails.
QByteArray ReleaseSigningKey::sign(const QByteArray& message) const
{
    std::unique_ptr<EVP_PKEY, KeyFree> key(EVP_PKEY_new_raw_private_key(EVP_PKEY_ED25519, nullptr,
        reinterpret_cast<const unsigned char*>(privateKey.constData()), static_cast<size_t>(privateKey.size())));
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    QByteArray signature(64, '\0');
    size_t length = 64;
    // Ed25519 does its own hashing, so no digest is named and the message is signed in one call
    // rather than in pieces.
    if (!key || EVP_DigestSignInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1
        || EVP_DigestSign(context.get(), reinterpret_cast<unsigned char*>(signature.data()), &length,
               reinterpret_cast<const unsigned char*>(message.constData()), static_cast<size_t>(message.size()))
            != 1)
        return {};
    return signature;
}

ReleaseManifest releaseManifest(const QString& version, const QList<ReleaseFile>& files)
{
    ReleaseManifest manifest;
    manifest.product = QStringLiteral("qrt4410");
    manifest.platform = QStringLiteral("linux");
    manifest.version = version;
    for (const ReleaseFile& file : files)
        manifest.files.append({ file.path, file.data.size(),
            QCryptographicHash::hash(file.data, QCryptographicHash::Sha256), file.mode });
    return manifest;
}

ZipBuilder releaseZip(
    const QByteArray& manifest, const std::optional<QByteArray>& signature, const QList<ReleaseFile>& files)
{
    ZipBuilder zip;
    zip.file(QLatin1StringView(ReleaseManifest::fileName), manifest);
    // Without a signature the entry is left out altogether; a present but empty one still gets an
    // entry.
    if (signature)
        zip.file(QLatin1StringView(ReleaseManifest::signatureFileName), *signature);
    for (const ReleaseFile& file : files)
        zip.file(file.path, file.data, static_cast<unsigned>(file.mode));
    return zip;
}

// Reads all files into memory and gives nothing if one of them cannot be opened or its status
// read, rather than an archive with gaps.
std::optional<QByteArray> releaseArchiveOfFolder(
    const QString& folder, const QString& version, const ReleaseSigningKey& key)
{
    QList<ReleaseFile> files;
    const QDir root(folder);
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return std::nullopt;
        files.append({ root.relativeFilePath(path), file.readAll() });
        const auto info = korvel::files::status(path);
        if (!info)
            return std::nullopt;
        // Keeps the nine permission bits only: 04755 becomes 0755.
        files.back().mode = info->permissions & 0777;
    }
    // Encoded once, so that the signed bytes and the packed bytes are the same.
    const QByteArray manifest = releaseManifest(version, files).encode();
    const QByteArray zip = releaseZip(manifest, key.sign(manifest), files).bytes();
    if (zip.isEmpty())
        return std::nullopt;
    return zip;
}

} // namespace korvel::fixtures
