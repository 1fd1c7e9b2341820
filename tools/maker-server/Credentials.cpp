/*
 * Derives salted password hashes and draws random codes and tokens, with OpenSSL doing the
 * cryptography. A password hash keeps its salt and iteration count beside the result, so a later
 * check can repeat the same derivation and compare. The random helpers share one source of bytes,
 * which throws instead of returning weak ones.
 */
#include "maker-server/Credentials.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <cstdint>
#include <stdexcept>

namespace korvel::maker {

namespace {

std::string randomBytes(int count)
{
    std::string bytes(static_cast<std::size_t>(count), '\0');
    // Anything but 1 means failure; without the throw the zero-filled buffer would pass for random
    // bytes.
    if (RAND_bytes(reinterpret_cast<unsigned char*>(bytes.data()), count) != 1)
        throw std::runtime_error("no random bytes");
    return bytes;
}

std::string derive(const std::string& password, const std::string& salt, int iterations)
{
    std::string out(32, '\0');
    if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()),
            reinterpret_cast<const unsigned char*>(salt.data()), static_cast<int>(salt.size()), iterations,
            EVP_sha256(), static_cast<int>(out.size()), reinterpret_cast<unsigned char*>(out.data()))
        != 1)
        throw std::runtime_error("PBKDF2 failed");
    return out;
}

} // namespace

PasswordHash PasswordHash::make(const std::string& password, int iterations)
{
    PasswordHash result;
    result.salt = randomBytes(16);
    result.iterations = iterations;
    result.hash = derive(password, result.salt, iterations);
    return result;
}

bool PasswordHash::matches(const std::string& password) const
{
    // A default-constructed hash has 0 iterations and so matches no password. The size check keeps
    // the comparison below within both buffers, since derive gives 32 bytes.
    if (iterations <= 0 || hash.size() != 32)
        return false;
    const std::string candidate = derive(password, salt, iterations);
    return CRYPTO_memcmp(candidate.data(), hash.data(), hash.size()) == 0;
}

std::string randomHex(int bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    // Unsigned bytes keep the shift in 0 to 15: 0xe7 gives indexes 14 and 7, "e7".
    for (unsigned char byte : randomBytes(bytes)) {
        hex += digits[byte >> 4];
        hex += digits[byte & 0x0f];
    }
    return hex;
}

std::string randomDigits(int digits)
{
    std::string code;
    while (static_cast<int>(code.size()) < digits) {
        // Bytes of 250 and above are drawn again, so that every digit is equally likely.
        const auto byte = static_cast<unsigned char>(randomBytes(1)[0]);
        // 250 is 25 times 10, so each digit has 25 byte values; 253 is redrawn.
        if (byte < 250)
            code += static_cast<char>('0' + byte % 10);
    }
    return code;
}

bool sameSecret(const std::string& given, const std::string& expected)
{
    // Hashing first gives two 32-byte strings, so secrets of different lengths can be compared
    // too.
    const std::string a = sha256(given);
    const std::string b = sha256(expected);
    return CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

std::string sha256(const std::string& text)
{
    std::string out(SHA256_DIGEST_LENGTH, '\0');
    SHA256(
        reinterpret_cast<const unsigned char*>(text.data()), text.size(), reinterpret_cast<unsigned char*>(out.data()));
    return out;
}

} // namespace korvel::maker
