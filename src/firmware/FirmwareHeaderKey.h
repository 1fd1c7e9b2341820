#pragma once

#include <QString>

namespace korvel {

// The AES-128 key and initialisation vector that the headers of firmware and language files are
// encrypted with, as hexadecimal texts from the configuration file (32 digits each). Secret: never
// logged, shown or sent. Empty or malformed values make every header fail to decrypt.
struct FirmwareHeaderKey {
    QString keyHex;
    QString ivHex;
};

} // namespace korvel
