#pragma once

#include "core/AppConfig.h"
#include "core/Secret.h"

namespace korvel {

// The AES-128 key and initialisation vector that the headers of firmware and language files are
// encrypted with, as hexadecimal texts (32 digits each) from the configuration file. Never logged,
// shown or sent. Empty or malformed values make every header fail to decrypt.
struct FirmwareHeaderKey {
    Secret key;
    Secret iv;

    static FirmwareHeaderKey fromConfig(const AppConfig& config)
    {
        return { config.firmwareHeaderKey, config.firmwareHeaderIv };
    }
};

} // namespace korvel
