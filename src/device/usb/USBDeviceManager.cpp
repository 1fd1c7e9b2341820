/*
 * Keeps a picture of the device current by repeated scans. Each tick passes the present mount
 * point to a scan on the thread pool, and applyScanResult() merges the outcome into the members
 * through setters that signal changes. A newly probed volume also becomes a candidate for the
 * marker file, which waits until the computer may write. Erasing replaces the mount point
 * directly, so a scan still under way can be out of date when it returns. Coroutines check that
 * the manager still exists after each wait before they touch it.
 */
#include "device/usb/USBDeviceManager.h"

#include "core/Blocking.h"
#include "core/Files.h"
#include "core/Log.h"
#include "device/gate/WriteGate.h"
#include "device/protocol/DeviceIds.h"

#include <QDir>
#include <QFile>
#include <QPointer>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace korvel {

USBDeviceManager::USBDeviceManager(
    std::shared_ptr<USBScanBackend> backend, std::shared_ptr<VolumeEraser> eraser, QObject* parent)
    : VolumeLinkState(parent)
    , m_backend(std::move(backend))
    , m_eraser(std::move(eraser))
    , m_clock(Clock::instance())
{
    startScan();
    scheduleTick();
}

USBDeviceManager::~USBDeviceManager()
{
    // The timer's callback holds a bare `this`, so it must not fire after destruction.
    if (m_pollTimer)
        m_clock.cancel(m_pollTimer);
}

void USBDeviceManager::scheduleTick()
{
    m_pollTimer = m_clock.callAfter(pollInterval, [this] {
        // This timer has fired; 0 means that none is pending, until scheduleTick() stores the next
        // one.
        m_pollTimer = 0;
        startScan();
        scheduleTick();
    });
}

void USBDeviceManager::startScan()
{
    // A scan slower than the poll interval makes later ticks pass without a scan, so two never
    // overlap.
    if (m_scanRunning)
        return;
    m_scanRunning = true;
    // The firmware version is read only until it is known; resetState() clears it, so the next
    // device is asked again.
    runScan(m_mountPoint, !m_firmwareVersion.has_value());
}

QCoro::Task<> USBDeviceManager::runScan(std::optional<QString> startMount, bool readFirmware)
{
    QPointer<USBDeviceManager> self(this);
    // This copy of the shared pointer keeps the backend alive for the pool thread even if the
    // manager is destroyed meanwhile.
    auto backend = m_backend;
    // g++ 12 destroys a lambda written inside a co_await operand twice: name it first.
    auto scan
        = [backend, startMount, readFirmware] { return USBScanner(*backend).scanDevice(startMount, readFirmware); };
    const ScanResult result = co_await runBlocking(std::move(scan));
    if (!self)
        co_return;
    m_scanRunning = false;
    applyScanResult(result);
}

void USBDeviceManager::applyScanResult(const ScanResult& result)
{
    // Without a device on the bus the scan's starting mount point no longer matters, so this comes
    // before the check for outdated results.
    if (!result.productID) {
        resetState();
        Q_EMIT stateRefreshed();
        return;
    }
    // A scan that began before the mount point changed (an erase published a new volume) speaks
    // of a volume that is gone.
    if (m_mountPoint != result.startMount)
        return;

    setMountPoint(result.mountPoint);
    // No value means that the scan kept its mount point without probing, so the earlier verdict
    // stands. The path is stored before the signal, so that a slot reading refusedVolumePath()
    // finds it.
    if (result.accessDenied) {
        m_refusedVolume = result.refusedVolume;
        setAccessDenied(*result.accessDenied);
    }

    const quint16 pid = *result.productID;
    // The storage-mode id is enough by itself. With another id the device counts as present only
    // through a mounted or refused volume; a dual-mode device with neither is treated as absent
    // and the state is reset.
    const bool present = pid == deviceIds::storageModeProductId || m_mountPoint.has_value() || m_accessDenied;
    if (present != m_isConnected) {
        log::tagged("USB",
            QStringLiteral("isConnected %1 → %2 (PID 0x%3, disks %4)")
                .arg(log::boolText(m_isConnected), log::boolText(present), QString::number(pid, 16),
                    diskListText(result.wholeDisks)));
    }
    if (!present) {
        resetState();
        Q_EMIT stateRefreshed();
        return;
    }
    setConnected(true);
    setDualMode(pid == deviceIds::hidProductId);
    // A scan that skipped the firmware read carries no version, and applying it would wipe the
    // known one.
    if (!m_firmwareVersion)
        setFirmwareVersion(result.firmwareVersion);
    // Only a scan that found the volume by probing asks for a marker, not each later scan of the
    // same volume. The mount point is compared again because slots run by the setters above may
    // have changed it.
    if (result.volumeProbed && m_mountPoint == result.mountPoint)
        m_markerPending = m_mountPoint;
    refreshStorageInfo();
    writeMarkerIfAllowed();
    Q_EMIT stateRefreshed();
}

void USBDeviceManager::resetState()
{
    if (m_isConnected)
        log::tagged("USB", QStringLiteral("isConnected true → false"));
    // Directly connected slots of isConnectedChanged run while the mount point and the other
    // values are still the old ones.
    setConnected(false);
    setDualMode(false);
    setMountPoint(std::nullopt);
    setFirmwareVersion(std::nullopt);
    setVolumeAvailable(0);
    setVolumeTotal(0);
    m_refusedVolume.reset();
    setAccessDenied(false);
}

void USBDeviceManager::refreshStorageInfo()
{
    if (!m_mountPoint || m_storageInfoRunning)
        return;
    m_storageInfoRunning = true;
    readCapacity(*m_mountPoint);
}

QCoro::Task<> USBDeviceManager::readCapacity(QString path)
{
    QPointer<USBDeviceManager> self(this);
    auto backend = m_backend;
    auto read = [backend, path] { return backend->volumeCapacity(path); };
    const auto capacity = co_await runBlocking(std::move(read));
    if (!self)
        co_return;
    m_storageInfoRunning = false;
    // A reading for a volume that has since been replaced is dropped; a failed one leaves the last
    // figures in place.
    if (capacity && m_mountPoint == path) {
        setVolumeTotal(capacity->total);
        setVolumeAvailable(capacity->available);
    }
}

void USBDeviceManager::setStorageWriteAllowed(bool allowed)
{
    m_storageWriteAllowed = allowed;
    writeMarkerIfAllowed();
}

void USBDeviceManager::writeMarkerIfAllowed()
{
    // resetState() leaves m_markerPending alone, so a root from an earlier volume may linger here;
    // the comparison keeps it from being used.
    if (!m_markerPending || m_markerPending != m_mountPoint || !m_isConnected)
        return;
    // A dual-mode device may be writing its own storage; the computer writes only while it
    // holds it.
    if (m_isDualMode && !m_storageWriteAllowed)
        return;
    const QString root = *m_markerPending;
    // Cleared before the write starts, so that another scan or grant does not start a second one
    // for the same root. writeMarker() puts it back if the write was refused.
    m_markerPending.reset();
    writeMarker(root);
}

QCoro::Task<> USBDeviceManager::writeMarker(QString root)
{
    QPointer<USBDeviceManager> self(this);
    auto backend = m_backend;
    // None: the gate had closed, or the device took its storage before the marker was made.
    auto create = [backend, root, gate = m_writeGate]() -> std::optional<int> {
        const auto write = [&] { return backend->createEmptyFileIfMissing(root, neverIndexMarkerName()); };
        if (!gate)
            return write();
        // The marker is made in one step, which leaves it on the volume for good: like the rename
        // of a finished file into place, it lands only while the storage is still the computer's
        // (a write let in just before an unplug may run after it).
        const auto written = gate->performWrite([&] { return gate->land(write); });
        // Both performWrite() and land() must yield a value. An errno then comes through, 0 for
        // success included; a refusal by either becomes none.
        return written && *written ? std::optional(**written) : std::nullopt;
    };
    const std::optional<int> error = co_await runBlocking(std::move(create));
    if (!error) {
        // The device took its volume back before the write: the marker waits for the next grant.
        if (self && self->m_mountPoint == root)
            self->m_markerPending = root;
        co_return;
    }
    // A real file system error is logged and not retried: the root stays cleared until a probe
    // finds the volume anew.
    if (*error != 0) {
        log::tagged("USB",
            QStringLiteral("could not create %1 on %2: %3")
                .arg(neverIndexMarkerName(), log::outside(root), QString::fromLocal8Bit(std::strerror(*error))));
    }
}

std::expected<QList<QUrl>, std::error_code> USBDeviceManager::listFolder(const QString& name) const
{
    if (!m_mountPoint)
        return QList<QUrl> {};
    const QString folder = *m_mountPoint + QLatin1Char('/') + name;
    // A folder without a readable status gives an empty list, not an error.
    if (!files::status(folder))
        return QList<QUrl> {};

    const auto listing = files::list(folder);
    if (!listing)
        return std::unexpected(listing.error());
    QList<ListedEntry> entries;
    for (const files::Entry& entry : *listing) {
        const QString entryName = entry.text();
        if (entryName.startsWith(QLatin1Char('.')))
            continue;
        ListedEntry listed { folder + QLatin1Char('/') + entryName, std::nullopt };
        if (const auto status = files::status(listed.path))
            listed.modifiedNs = status->modifiedNs;
        entries.append(std::move(listed));
    }

    sortNewestFirst(entries);
    QList<QUrl> urls;
    urls.reserve(entries.size());
    for (const ListedEntry& e : entries)
        urls.append(QUrl::fromLocalFile(e.path));
    return urls;
}

void USBDeviceManager::sortNewestFirst(QList<ListedEntry>& entries)
{
    std::stable_sort(entries.begin(), entries.end(), [](const ListedEntry& a, const ListedEntry& b) {
        // With times 200, none and 300 the order becomes 300, 200, none. Two entries without a
        // date compare false both ways, so they count as equal and the stable sort keeps their
        // order.
        if (!a.modifiedNs)
            return false;
        return !b.modifiedNs || *a.modifiedNs > *b.modifiedNs;
    });
}

QCoro::Task<std::expected<void, FormatError>> USBDeviceManager::format(int remountAttempts)
{
    if (!m_mountPoint)
        co_return std::unexpected(FormatError::of(FormatError::Code::noDevice));
    if (m_formatRunning)
        co_return std::unexpected(FormatError::of(FormatError::Code::alreadyRunning));
    m_formatRunning = true;
    QPointer<USBDeviceManager> self(this);
    auto eraser = m_eraser;
    const auto newRoot = co_await eraser->eraseAndRemount(*m_mountPoint, remountAttempts);
    // Cleared before the outcome is examined, so that a failed erase does not block the next
    // attempt.
    if (self)
        m_formatRunning = false;
    if (!newRoot)
        co_return std::unexpected(newRoot.error());
    if (self) {
        // If the path differs from the old one, a scan begun before this is discarded by
        // applyScanResult().
        setMountPoint(QDir::cleanPath(*newRoot));
        refreshStorageInfo();
    }
    co_return {};
}

void USBDeviceManager::setConnected(bool v)
{
    // The new value is stored before the signal goes out, so slots read it already; setting an
    // equal value emits nothing. The setters below work the same way.
    if (std::exchange(m_isConnected, v) != v)
        Q_EMIT isConnectedChanged();
}

void USBDeviceManager::setDualMode(bool v)
{
    if (std::exchange(m_isDualMode, v) != v)
        Q_EMIT isDualModeChanged();
}

void USBDeviceManager::setMountPoint(std::optional<QString> v)
{
    if (std::exchange(m_mountPoint, v) != v)
        Q_EMIT mountPointChanged();
}

void USBDeviceManager::setFirmwareVersion(std::optional<QString> v)
{
    if (std::exchange(m_firmwareVersion, v) != v)
        Q_EMIT firmwareVersionChanged();
}

void USBDeviceManager::setVolumeAvailable(qint64 v)
{
    if (std::exchange(m_volumeAvailable, v) != v)
        Q_EMIT volumeAvailableChanged();
}

void USBDeviceManager::setVolumeTotal(qint64 v)
{
    if (std::exchange(m_volumeTotal, v) != v)
        Q_EMIT volumeTotalChanged();
}

void USBDeviceManager::setAccessDenied(bool v)
{
    if (std::exchange(m_accessDenied, v) != v)
        Q_EMIT accessDeniedChanged();
}

} // namespace korvel
