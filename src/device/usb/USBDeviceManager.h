#pragma once

#include "core/Clock.h"
#include "device/usb/FormatError.h"
#include "device/usb/USBScanBackend.h"
#include "device/usb/USBScanner.h"
#include "device/usb/VolumeEraser.h"
#include "device/usb/VolumeLinkState.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QUrl>

#include <expected>
#include <memory>
#include <optional>
#include <system_error>

namespace korvel {

// Follows the device as a USB device and as a storage volume: presence and mode, the volume's
// mount point and capacity, access refused by the system, and the firmware version of the USB
// descriptor. It polls: a scan at creation and then every 2 s, run on the thread pool and
// published here on the GUI thread. It also lists the media folders and erases the volume.
//
// The NOTIFY signals fire on changes. Every applied scan (and every reset while the device is
// away) also emits stateRefreshed(), for readers that want the values again on each scan.
class WriteGate;

class USBDeviceManager : public VolumeLinkState {
    Q_OBJECT
    Q_PROPERTY(bool isDualMode READ isDualMode NOTIFY isDualModeChanged)
    Q_PROPERTY(QUrl mountPoint READ mountPoint NOTIFY mountPointChanged)
    Q_PROPERTY(QString firmwareVersion READ firmwareVersion NOTIFY firmwareVersionChanged)
    Q_PROPERTY(qint64 volumeAvailable READ volumeAvailable NOTIFY volumeAvailableChanged)
    Q_PROPERTY(qint64 volumeTotal READ volumeTotal NOTIFY volumeTotalChanged)
    Q_PROPERTY(bool accessDenied READ accessDenied NOTIFY accessDeniedChanged)

public:
    using ScanResult = USBScanResult;
    static constexpr Millis pollInterval { 2000 };

    // Starts the first scan at once and polls for the manager's whole life.
    USBDeviceManager(
        std::shared_ptr<USBScanBackend> backend, std::shared_ptr<VolumeEraser> eraser, QObject* parent = nullptr);
    ~USBDeviceManager() override;

    bool isConnected() const override { return m_isConnected; }
    bool isDualMode() const { return m_isDualMode; }
    // File URL of the volume root; empty when no volume is known.
    QUrl mountPoint() const { return m_mountPoint ? QUrl::fromLocalFile(*m_mountPoint) : QUrl(); }
    // The same as a local path.
    std::optional<QString> mountPath() const { return m_mountPoint; }
    // "V<a>.<b>.<c>"; empty when not known.
    QString firmwareVersion() const { return m_firmwareVersion.value_or(QString()); }
    qint64 volumeAvailable() const { return m_volumeAvailable; }
    qint64 volumeTotal() const { return m_volumeTotal; }
    bool accessDenied() const { return m_accessDenied; }
    // The device's volume that could not be read, while accessDenied and its path is known.
    std::optional<QString> refusedVolumePath() const { return m_accessDenied ? m_refusedVolume : std::nullopt; }

    // The entries of a folder of the volume as file URLs, newest first (entries whose date cannot
    // be read last, ties in listing order), hidden files left out. Empty without a volume or
    // folder; the file system's error when the folder cannot be listed.
    std::expected<QList<QUrl>, std::error_code> listFolder(const QString& name) const;

    // Erases the volume's disk and waits for the new volume (remountAttempts looks, 1 s apart);
    // on success mountPoint is the new volume.
    QCoro::Task<std::expected<void, FormatError>> format(int remountAttempts);

    // Set by whoever decides who owns a dual-mode device's storage: true while the computer may
    // write to it. A storage-only device's volume is always the computer's.
    void setStorageWriteAllowed(bool allowed);
    // The gate every write to the volume passes, the marker file's too: a release then waits for
    // a marker write under way, and a marker refused by a closed gate waits for the next grant.
    // None: the marker is written without one. The gate must outlive the manager's writes.
    void setWriteGate(WriteGate* gate) { m_writeGate = gate; }

    // The listing order: newest first, entries without a date last, stable otherwise.
    struct ListedEntry {
        QString path;
        std::optional<qint64> modifiedNs; // content modification time, ns since the epoch
    };
    static void sortNewestFirst(QList<ListedEntry>& entries);

Q_SIGNALS:
    void isDualModeChanged();
    void mountPointChanged();
    void firmwareVersionChanged();
    void volumeAvailableChanged();
    void volumeTotalChanged();
    void accessDeniedChanged();
    void stateRefreshed();

private:
    void scheduleTick();
    void startScan();
    QCoro::Task<> runScan(std::optional<QString> startMount, bool readFirmware);
    void applyScanResult(const ScanResult& result);
    void resetState();
    void refreshStorageInfo();
    QCoro::Task<> readCapacity(QString path);
    void writeMarkerIfAllowed();
    QCoro::Task<> writeMarker(QString root);

    void setConnected(bool v);
    void setDualMode(bool v);
    void setMountPoint(std::optional<QString> v);
    void setFirmwareVersion(std::optional<QString> v);
    void setVolumeAvailable(qint64 v);
    void setVolumeTotal(qint64 v);
    void setAccessDenied(bool v);

    std::shared_ptr<USBScanBackend> m_backend;
    std::shared_ptr<VolumeEraser> m_eraser;
    Clock& m_clock;

    bool m_isConnected = false;
    bool m_isDualMode = false;
    std::optional<QString> m_mountPoint;
    std::optional<QString> m_firmwareVersion;
    qint64 m_volumeAvailable = 0;
    qint64 m_volumeTotal = 0;
    bool m_accessDenied = false;
    std::optional<QString> m_refusedVolume;

    Clock::TimerId m_pollTimer = 0;
    bool m_scanRunning = false;
    bool m_storageInfoRunning = false;
    bool m_formatRunning = false;
    bool m_storageWriteAllowed = false;
    WriteGate* m_writeGate = nullptr;
    // A volume found by a probe whose marker file is still to be written.
    std::optional<QString> m_markerPending;
};

} // namespace korvel
