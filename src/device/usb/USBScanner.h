#pragma once

#include "device/usb/USBScanBackend.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <variant>

namespace korvel {

// What one scan hands back to the GUI thread.
struct USBScanResult {
    std::optional<quint16> productID; // none: no device matched
    QStringList wholeDisks; // below the matched device, sorted
    std::optional<QString> startMount; // the tracker's mount point when the scan started
    std::optional<QString> mountPoint; // the volume found, or the known one that was kept
    std::optional<bool> accessDenied; // none when the volumes were not probed
    std::optional<QString> refusedVolume; // the volume that could not be read, when accessDenied
    std::optional<QString> firmwareVersion; // only when asked for
    bool volumeProbed = false; // mountPoint was found by this scan's probe
};

// Outcome of the volume probe.
struct VolumeProbeResult {
    enum class Kind { found, accessDenied, notFound };
    Kind kind = Kind::notFound;
    QString volume; // found, or the one refused (accessDenied)
};

// The scan steps of the volume tracker over a backend. Runs on the thread pool.
class USBScanner {
public:
    explicit USBScanner(USBScanBackend& backend)
        : m_backend(backend)
    {
    }

    USBScanResult scanDevice(const std::optional<QString>& startMount, bool readFirmwareVersion);
    VolumeProbeResult probeVolume(const QStringList& wholeDisks, bool storageOnly);
    std::optional<QString> readFirmwareVersion(quint16 productID);

private:
    USBScanBackend& m_backend;
};

// The folders that mark the device's volume when its disk is not known, in the order tried.
inline const QStringList& deviceMediaFolders()
{
    static const QStringList folders { QStringLiteral("photo"), QStringLiteral("video"), QStringLiteral("Ani_bg"),
        QStringLiteral("Ani_Ox") };
    return folders;
}

// The empty file at the volume root that keeps desktop indexers off the device.
inline QString neverIndexMarkerName()
{
    return QStringLiteral(".metadata_never_index");
}

// "V<major>.<minor>.<patch>" from a USB bcdDevice: 0x0312 gives V3.1.2, 0x1234 gives V18.3.4.
QString firmwareVersionText(quint16 bcdDevice);

// Swift-style list of disk names for the log: ["sdb", "sdc"].
QString diskListText(const QStringList& disks);

} // namespace korvel
