#pragma once

#include "firmware/FirmwareInfo.h"
#include "firmware/PreparedLanguagePack.h"

#include <QByteArray>
#include <QString>

namespace korvel {

// A firmware update ready for the device: the downloaded file that passed validation, the SHA-256
// of the bytes that were validated (the copy to the device must read the same bytes), and the
// prepared language pack. The files belong to the run that made them.
struct PreparedFirmwareUpdate {
    enum class Path { dualMode, legacyOta };

    FirmwareInfo info;
    QString firmwareFile;
    QByteArray firmwareSha256;
    PreparedLanguagePack languagePack;
    Path path = Path::dualMode;
};

} // namespace korvel
