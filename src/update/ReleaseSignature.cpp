/*
 * Verifies Ed25519 signatures through OpenSSL and decodes the base64 public keys used for that. A
 * message passes as soon as one key verifies it. Lengths are tested before OpenSSL is called, and
 * an OpenSSL failure of any kind, even a failed allocation, counts as not verified.
 */
#include "update/ReleaseSignature.h"

#include <openssl/evp.h>

#include <memory>

namespace korvel {

namespace {

struct KeyFree {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct ContextFree {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};

constexpr qsizetype keySize = 32;
constexpr qsizetype signatureSize = 64;

bool verifyWith(const QByteArray& message, const QByteArray& signature, const QByteArray& publicKey)
{
    std::unique_ptr<EVP_PKEY, KeyFree> key(EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr,
        reinterpret_cast<const unsigned char*>(publicKey.constData()), static_cast<size_t>(publicKey.size())));
    std::unique_ptr<EVP_MD_CTX, ContextFree> context(EVP_MD_CTX_new());
    if (!key || !context)
        return false;
    // Ed25519 hashes the message itself: no digest is named.
    if (EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1)
        return false;
    // Compared with 1 because the call returns 0 for a mismatch and can return a negative number
    // for other errors, which would be true as a bool.
    return EVP_DigestVerify(context.get(), reinterpret_cast<const unsigned char*>(signature.constData()),
               static_cast<size_t>(signature.size()), reinterpret_cast<const unsigned char*>(message.constData()),
               static_cast<size_t>(message.size()))
        == 1;
}

} // namespace

bool verifyReleaseSignature(const QByteArray& message, const QByteArray& signature, const QList<QByteArray>& publicKeys)
{
    if (signature.size() != signatureSize)
        return false;
    for (const QByteArray& key : publicKeys) {
        // A key of another length is skipped rather than ending the search, so later keys still
        // get their turn.
        if (key.size() == keySize && verifyWith(message, signature, key))
            return true;
    }
    return false;
}

QList<QByteArray> decodeReleaseKeys(const QStringList& base64Keys)
{
    QList<QByteArray> keys;
    for (const QString& text : base64Keys) {
        // Surrounding blanks are tolerated, but a stray character inside fails the whole text;
        // Qt's default would skip it and decode the rest.
        const auto decoded
            = QByteArray::fromBase64Encoding(text.trimmed().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        if (decoded && decoded.decoded.size() == keySize)
            keys.append(decoded.decoded);
    }
    return keys;
}

} // namespace korvel
