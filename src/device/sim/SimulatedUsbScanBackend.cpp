/*
 * Serves USB scans from a snapshot of the simulated device that is published under a mutex. The
 * constructor takes the first snapshot, the device's change signal replaces it, and the device's
 * destruction resets it. Each query copies the snapshot once and decides on that copy, so its
 * answer cannot mix two states. Capacity is the exception: it is read from the file system.
 */
#include "device/sim/SimulatedUsbScanBackend.h"

#include "device/usb/VolumeFiles.h"

#include <QStorageInfo>

#include <cerrno>

namespace korvel {

SimulatedUsbScanBackend::SimulatedUsbScanBackend(SimulatedDevice* device)
{
    m_shared->state = device->usbState();
    // The handler captures the shared block rather than the backend, so it may still run after the
    // backend is gone.
    QObject::connect(device, &SimulatedDevice::usbStateChanged, device, [shared = m_shared, device] {
        const SimulatedUsbState next = device->usbState();
        QMutexLocker lock(&shared->mutex);
        shared->state = next;
    });
    // A device that goes away leaves the bus empty.
    QObject::connect(device, &QObject::destroyed, [shared = m_shared] {
        QMutexLocker lock(&shared->mutex);
        shared->state = {};
    });
}

SimulatedUsbState SimulatedUsbScanBackend::state() const
{
    // The copy is made while the lock is held; callers then work on it without blocking the next
    // update.
    QMutexLocker lock(&m_shared->mutex);
    return m_shared->state;
}

std::optional<UsbDeviceMatch> SimulatedUsbScanBackend::findDevice()
{
    const auto s = state();
    if (!s.present)
        return std::nullopt;
    return UsbDeviceMatch { s.productId, { DiskName } };
}

std::optional<quint16> SimulatedUsbScanBackend::bcdDevice(quint16 productId)
{
    const auto s = state();
    // Both the presence and the id must match, so a stale id from an earlier findDevice() gets
    // nullopt.
    if (!s.present || s.productId != productId)
        return std::nullopt;
    return s.bcdDevice;
}

std::optional<QList<MountedVolume>> SimulatedUsbScanBackend::mountedVolumes()
{
    const auto s = state();
    QList<MountedVolume> volumes;
    // A device can be present without showing a volume; the list is then empty.
    if (s.present && !s.volumePath.isEmpty())
        volumes.append(MountedVolume { s.volumePath, DiskName, true, true });
    return volumes;
}

int SimulatedUsbScanBackend::probeDirectory(const QString& path)
{
    // EACCES covers the volume folder and paths below it while the volume is unreadable. Without
    // the added slash, a folder whose name merely begins with the volume's would be refused too.
    if (const auto s = state(); !s.volumeReadable && !s.volumePath.isEmpty()
        && (path == s.volumePath || path.startsWith(s.volumePath + QLatin1Char('/'))))
        return EACCES;
    return VolumeFiles::probeDirectory(path);
}

int SimulatedUsbScanBackend::createEmptyFileIfMissing(const QString& folder, const QString& name)
{
    return VolumeFiles::createEmptyFileIfMissing(folder, name);
}

std::optional<VolumeCapacity> SimulatedUsbScanBackend::volumeCapacity(const QString& path)
{
    // The figures are those of the file system holding the path, whatever the simulated state
    // says; a path with no valid, ready file system gives nullopt.
    const QStorageInfo storage(path);
    if (!storage.isValid() || !storage.isReady())
        return std::nullopt;
    return VolumeCapacity { storage.bytesTotal(), storage.bytesAvailable() };
}

} // namespace korvel
