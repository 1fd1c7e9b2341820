#pragma once

#include <string>

namespace korvel::maker {

// A salted password hash (PBKDF2-HMAC-SHA-256) as the account store keeps it.
struct PasswordHash {
    std::string salt; // raw bytes
    std::string hash; // raw bytes
    int iterations = 0;

    static PasswordHash make(const std::string& password, int iterations);
    // Compares in constant time.
    bool matches(const std::string& password) const;
};

// Random bytes from OpenSSL's generator, as lower-case hex (2 characters per byte).
std::string randomHex(int bytes);
// A decimal code of the given number of digits, uniformly drawn (leading zeros kept).
std::string randomDigits(int digits);
// Whether two secrets are equal, compared in a time that does not depend on where they differ.
bool sameSecret(const std::string& given, const std::string& expected);
// SHA-256 of text, raw bytes: what the store keeps of session tokens and reset codes.
std::string sha256(const std::string& text);

} // namespace korvel::maker
