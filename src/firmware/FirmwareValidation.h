#pragma once

#include "firmware/FirmwareHeaderKey.h"
#include "firmware/FirmwareValidationError.h"

#include <QByteArrayView>
#include <QString>

#include <array>
#include <cstdint>
#include <expected>
#include <optional>

namespace korvel {

// A firmware file, and a version 1 language file, is one container:
//   bytes  0..63  header, AES-128-CBC encrypted (four blocks)
//   bytes 64..75  not examined
//   bytes 76..79  length field L, unsigned 32-bit little-endian: content bytes at the start of the
//                 decrypted header, which must be followed by one full block of 0x10 padding
//   bytes 80..    body
// The decrypted header starts with the version text (six bytes, zero bytes ignored). The checksum
// is the sum of every byte of the file. These checks work on the whole file in memory, keep no
// state and may run on any thread.

constexpr qsizetype firmwareMinimumSize = 80;
using DecryptedFirmwareHeader = std::array<std::uint8_t, 64>;

// Length, header, padding, embedded version (compared as text, exactly), then the byte sum when a
// checksum is given. Without one, the caller notes that the sum was not checked.
std::expected<void, FirmwareValidationError> validateFirmwareFile(QByteArrayView file, const QString& expectedVersion,
    const std::optional<QString>& expectedChecksum, const FirmwareHeaderKey& key);

// The same checks without the version.
std::expected<void, FirmwareValidationError> validateLanguageFile(
    QByteArrayView file, const std::optional<QString>& expectedChecksum, const FirmwareHeaderKey& key);

// Decrypts the first 64 bytes (AES-128-CBC, no padding handling). A missing or malformed key, a
// file shorter than 64 bytes or a failing cipher gives decryptionFailed.
std::expected<DecryptedFirmwareHeader, FirmwareValidationError> decryptFirmwareHeader(
    QByteArrayView file, const FirmwareHeaderKey& key);

// The bytes from contentLength to the end of the header must be exactly sixteen bytes 0x10.
std::expected<void, FirmwareValidationError> checkHeaderPadding(
    const DecryptedFirmwareHeader& header, std::uint64_t contentLength);

// The version text at the start of a decrypted header: zero bytes left out, empty when a byte is
// not ASCII, spaces and tabs trimmed.
QString embeddedFirmwareVersion(const DecryptedFirmwareHeader& header);

// Compares the sum of all bytes with the expected hexadecimal text ("0x" or "0X" prefix optional,
// digits of either case).
std::expected<void, FirmwareValidationError> verifyByteSumChecksum(QByteArrayView file, const QString& expected);

// The same check for a file summed a block at a time: `sum` is the sum of its `size` bytes, each
// block added with addByteSum(). A file on disk is checked so without being held whole: its
// header from its first firmwareMinimumSize bytes (validateLanguageFile without a checksum), its
// sum from its blocks.
std::uint64_t addByteSum(std::uint64_t sum, QByteArrayView bytes);
std::expected<void, FirmwareValidationError> checkByteSum(std::uint64_t sum, qint64 size, const QString& expected);

} // namespace korvel
