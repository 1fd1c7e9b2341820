/*
 * Answers USB scans from a mutex-guarded copy of the simulated device's state, so a scan does not
 * touch the device object. The device's change signal refreshes the copy and its destruction
 * resets it; both handlers share ownership of the copy, which therefore outlives the backend if
 * need be. Directory and file operations go to the real file system.
 */
#include "device/sim/SimulatedUSBScanBackend.h"

#include "device/usb/VolumeFiles.h"

#include <QDirIterator>
#include <QFileInfo>

#include <algorithm>

#include <cerrno>

namespace korvel {

SimulatedUSBScanBackend::SimulatedUSBScanBackend(SimulatedDevice* device)
{
    m_shared->state = device->usbState();
    // With the device as context object the connection ends when the device does, so the captured
    // raw pointer is not used after that.
    QObject::connect(device, &SimulatedDevice::usbStateChanged, device, [shared = m_shared, device] {
        // Read before the lock is taken, so scans wait only for the assignment.
        const SimulatedUSBState next = device->usbState();
        QMutexLocker lock(&shared->mutex);
        shared->state = next;
    });
    // A device that goes away leaves the bus empty.
    QObject::connect(device, &QObject::destroyed, [shared = m_shared] {
        QMutexLocker lock(&shared->mutex);
        shared->state = {};
    });
}

SimulatedUSBState SimulatedUSBScanBackend::state() const
{
    QMutexLocker lock(&m_shared->mutex);
    return m_shared->state;
}

std::optional<USBDeviceMatch> SimulatedUSBScanBackend::findDevice()
{
    const auto s = state();
    if (!s.present)
        return std::nullopt;
    return USBDeviceMatch { s.productId, { DiskName } };
}

std::optional<quint16> SimulatedUSBScanBackend::bcdDevice(quint16 productId)
{
    const auto s = state();
    // A product id other than the present device's is answered like an empty bus.
    if (!s.present || s.productId != productId)
        return std::nullopt;
    return s.bcdDevice;
}

std::optional<QList<MountedVolume>> SimulatedUSBScanBackend::mountedVolumes()
{
    const auto s = state();
    QList<MountedVolume> volumes;
    // No volume gives an empty list, not nullopt: the mount table was read and holds nothing of
    // the device.
    if (s.present && !s.volumePath.isEmpty())
        volumes.append(MountedVolume { s.volumePath, DiskName, true, true });
    return volumes;
}

int SimulatedUSBScanBackend::probeDirectory(const QString& path)
{
    // An unreadable volume is imitated for its folder and everything below. The slash keeps
    // neighbours out: for a volume at /a/vol, /a/vol/x gives EACCES, while /a/vol2 goes to the
    // real probe.
    if (const auto s = state(); !s.volumeReadable && !s.volumePath.isEmpty()
        && (path == s.volumePath || path.startsWith(s.volumePath + QLatin1Char('/'))))
        return EACCES;
    return VolumeFiles::probeDirectory(path);
}

int SimulatedUSBScanBackend::createEmptyFileIfMissing(const QString& folder, const QString& name)
{
    return VolumeFiles::createEmptyFileIfMissing(folder, name);
}

std::optional<VolumeCapacity> SimulatedUSBScanBackend::volumeCapacity(const QString& path)
{
    // The device's own size, not the size of the disk its folder happens to be on; what the folder
    // holds is what is used of it.
    if (!QFileInfo(path).isDir())
        return std::nullopt;
    qint64 used = 0;
    QDirIterator files(
        path, QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        files.next();
        // Links are left out because size() would give the size of their target, which may lie
        // outside the folder.
        if (!files.fileInfo().isSymLink())
            used += files.fileInfo().size();
    }
    const qint64 total = state().capacity;
    // Clamped at zero: a capacity of 100 with 130 bytes in the folder leaves 0 available, not -30.
    return VolumeCapacity { total, std::max<qint64>(total - used, 0) };
}

} // namespace korvel
