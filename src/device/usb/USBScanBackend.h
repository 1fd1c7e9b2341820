#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace korvel {

// The device as the USB bus shows it.
struct USBDeviceMatch {
    quint16 productId = 0;
    // Whole disks (block devices) below the device's USB node, sorted ascending.
    QStringList wholeDisks;
};

// One mounted file system as the backend sees it.
struct MountedVolume {
    QString path; // mount point, clean absolute path
    std::optional<QString> wholeDisk; // whole disk that carries it; none for non-disk mounts
    std::optional<bool> removable; // none when it cannot be read
    // The disk descends from the USB node of a device with the device's vendor and one of its
    // product ids. Nothing is ever written to a volume for which this is false.
    bool onDevice = false;
};

struct VolumeCapacity {
    qint64 total = 0;
    qint64 available = 0;
    friend bool operator==(const VolumeCapacity&, const VolumeCapacity&) = default;
};

// The platform side of the volume tracker: the USB bus, the mount table and the file system.
// Every call blocks and runs on the thread pool; a scan and a capacity read may run at the same
// time, so implementations keep no unguarded state.
class USBScanBackend {
public:
    virtual ~USBScanBackend() = default;

    // The device on USB; a storage-only device (0x8301) wins over a dual-mode one (0x880F).
    virtual std::optional<USBDeviceMatch> findDevice() = 0;
    // The "bcdDevice" of the device with this product id, none when absent or unreadable.
    virtual std::optional<quint16> bcdDevice(quint16 productId) = 0;
    // The mounted volumes in mount-table order; none when the table cannot be read.
    virtual std::optional<QList<MountedVolume>> mountedVolumes() = 0;
    // Opens and closes a directory: 0 on success, else the errno.
    virtual int probeDirectory(const QString& path) = 0;
    // Creates the empty file `name` in `folder` unless it exists: 0 on success, else the errno.
    virtual int createEmptyFileIfMissing(const QString& folder, const QString& name) = 0;
    // Size and free space of the file system at path; none when it cannot be read.
    virtual std::optional<VolumeCapacity> volumeCapacity(const QString& path) = 0;
};

} // namespace korvel
