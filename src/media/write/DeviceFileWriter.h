#pragma once

#include "device/gate/FilePlacement.h"
#include "device/gate/WriteGate.h"
#include "media/write/MediaOutputError.h"

#include <QByteArray>
#include <QString>

#include <expected>

namespace korvel {

// Writes one small file (a device picture) onto the volume: under a hidden temporary name beside
// the destination, flushed, then placed as `placement` says, all inside one bracket of the write
// gate. A refused or failed write leaves nothing behind and an older file as it was. Blocking;
// returns the path the file was placed at.
class DeviceFileWriter {
public:
    static std::expected<QString, MediaOutputError> write(
        const QByteArray& bytes, const QString& destination, const FilePlacement& placement, WriteGate& gate);
};

} // namespace korvel
