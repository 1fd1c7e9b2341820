#pragma once

#include "firmware/FirmwareHeaderKey.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstdint>
#include <optional>

namespace korvel::fixtures {

// Firmware and language files as the maker builds them, for the tests and the local maker server.

// The header key of the fixtures and of the local maker server (not the production key).
FirmwareHeaderKey testHeaderKey();

struct FirmwareFileLayout {
    QByteArray version = "1.0.0"; // header bytes 0..5, zero-padded (longer texts are cut)
    std::uint32_t lengthField = 48; // file bytes 76..79
    std::optional<QByteArray> padding; // header bytes 48..63; sixteen bytes 0x10 when absent
    QByteArray body = QByteArray(256, '\x42'); // file bytes from 80 on
    char fill = '\x5A'; // header bytes 6..47 and file bytes 64..75
};

// The whole file, its 64-byte header encrypted with AES-128-CBC under key.
QByteArray firmwareFile(const FirmwareFileLayout& layout, const FirmwareHeaderKey& key = testHeaderKey());

// Encrypts 64 header bytes (AES-128-CBC, no padding).
QByteArray encryptHeader(QByteArrayView plain, const FirmwareHeaderKey& key);

// The sum of every byte, and the same in lower-case hexadecimal as the firmware service writes it.
std::uint64_t byteSum(QByteArrayView bytes);
QString checksumText(QByteArrayView bytes);

// Lower-case hexadecimal SHA-256 of bytes.
QString sha256Hex(QByteArrayView bytes);

} // namespace korvel::fixtures
