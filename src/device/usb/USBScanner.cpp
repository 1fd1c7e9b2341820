#include "device/usb/USBScanner.h"

#include "core/Log.h"
#include "device/protocol/DeviceIds.h"

#include <QDir>

#include <cerrno>

namespace korvel {

namespace {
bool isDeniedErrno(int error)
{
    return error == EACCES || error == EPERM;
}
} // namespace

QString firmwareVersionText(quint16 bcd)
{
    return QStringLiteral("V%1.%2.%3").arg((bcd >> 8) & 0xFF).arg((bcd >> 4) & 0xF).arg(bcd & 0xF);
}

QString diskListText(const QStringList& disks)
{
    QStringList quoted;
    for (const QString& d : disks)
        quoted << QLatin1Char('"') + log::outside(d) + QLatin1Char('"');
    return QLatin1Char('[') + quoted.join(QStringLiteral(", ")) + QLatin1Char(']');
}

USBScanResult USBScanner::scanDevice(const std::optional<QString>& startMount, bool readFirmware)
{
    USBScanResult result;
    result.startMount = startMount;
    const auto device = m_backend.findDevice();
    if (!device)
        return result;
    result.productID = device->productId;
    result.wholeDisks = device->wholeDisks;

    std::optional<QString> candidate = startMount;
    const bool dualMode = device->productId == deviceIds::hidProductId;
    // A dual-mode device may hand its volume back to itself at any time; a storage-only device's
    // volume stays until the device leaves the bus, so only the former is checked again.
    if (dualMode && candidate) {
        const QString wanted = QDir::cleanPath(*candidate);
        bool stillMounted = false;
        if (const auto volumes = m_backend.mountedVolumes()) {
            for (const MountedVolume& v : *volumes)
                stillMounted = stillMounted || QDir::cleanPath(v.path) == wanted;
        }
        if (!stillMounted) {
            log::tagged(
                "USB", QStringLiteral("dual-mode volume %1 is no longer mounted").arg(log::outside(*candidate)));
            candidate.reset();
        }
    }

    if (!candidate) {
        const auto probe = probeVolume(device->wholeDisks, !dualMode);
        switch (probe.kind) {
        case VolumeProbeResult::Kind::found:
            candidate = probe.volume;
            result.accessDenied = false;
            result.volumeProbed = true;
            break;
        case VolumeProbeResult::Kind::accessDenied:
            result.accessDenied = true;
            result.refusedVolume = probe.volume;
            break;
        case VolumeProbeResult::Kind::notFound:
            result.accessDenied = false;
            break;
        }
    }

    if (readFirmware)
        result.firmwareVersion = readFirmwareVersion(device->productId);
    result.mountPoint = candidate;
    return result;
}

VolumeProbeResult USBScanner::probeVolume(const QStringList& wholeDisks, bool storageOnly)
{
    const auto volumes = m_backend.mountedVolumes();
    if (!volumes)
        return {};

    if (!wholeDisks.isEmpty()) {
        for (const MountedVolume& v : *volumes) {
            if (!v.wholeDisk || !wholeDisks.contains(*v.wholeDisk))
                continue;
            const int error = m_backend.probeDirectory(v.path);
            if (error == 0) {
                log::tagged("USB",
                    QStringLiteral("matched volume %1 on %2").arg(log::outside(v.path), log::outside(*v.wholeDisk)));
                return { VolumeProbeResult::Kind::found, v.path };
            }
            if (isDeniedErrno(error))
                return { VolumeProbeResult::Kind::accessDenied, v.path };
        }
        return {};
    }

    if (!storageOnly)
        return {};

    // The device's disks are not known yet: a removable volume that carries one of the device's
    // folders is taken, but only when its disk still sits below the device on the bus, so that
    // a memory card with a "photo" folder is never mistaken for the device.
    std::optional<QString> denied;
    for (const MountedVolume& v : *volumes) {
        if (v.removable != true || !v.onDevice)
            continue;
        for (const QString& folder : deviceMediaFolders()) {
            const int error = m_backend.probeDirectory(v.path + QLatin1Char('/') + folder);
            if (error == 0)
                return { VolumeProbeResult::Kind::found, v.path };
            if (!denied && isDeniedErrno(error))
                denied = v.path;
        }
    }
    if (denied)
        return { VolumeProbeResult::Kind::accessDenied, *denied };
    return {};
}

std::optional<QString> USBScanner::readFirmwareVersion(quint16 productID)
{
    if (const auto bcd = m_backend.bcdDevice(productID))
        return firmwareVersionText(*bcd);
    return std::nullopt;
}

} // namespace korvel
