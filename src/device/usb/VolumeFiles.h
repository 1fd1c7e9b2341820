#pragma once

#include "device/usb/UsbScanBackend.h"

#include <QString>

#include <optional>

struct statvfs;

namespace korvel {

// The file-system side of a volume probe, shared by the backends. Blocking; any thread.
class VolumeFiles {
public:
    // Opens and closes the directory: 0, or the errno of the failure.
    static int probeDirectory(const QString& path);
    // Creates folder/name empty unless something of that name exists: 0, or the errno.
    static int createEmptyFileIfMissing(const QString& folder, const QString& name);
    // Size and free space (what an unprivileged user may still write) of the file system.
    static std::optional<VolumeCapacity> capacity(const QString& path);
    // statvfs counts blocks in units of f_frsize, not of f_bsize.
    static VolumeCapacity capacityFrom(const struct statvfs& st);
};

} // namespace korvel
