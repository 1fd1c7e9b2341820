/*
 * Answers USB scan queries from values a test sets beforehand, and records what was asked. Setters
 * and queries share one mutex, but a query made between two setter calls sees only the first
 * change. Two hold flags, one for the device lookup and one for the capacity read, park the
 * calling thread on a shared condition variable. A held call must be released before the test
 * waits for its thread, or that wait never ends.
 */
#pragma once

#include "device/usb/USBScanBackend.h"

#include <QMap>
#include <QString>

#include <cerrno>
#include <condition_variable>
#include <mutex>
#include <optional>

namespace korvel::test {

// The device's two product ids, written out here rather than taken from the code under test.
inline constexpr quint16 storagePid = 0x8301;
inline constexpr quint16 dualPid = 0x880F;

// An in-memory USB bus and mount table. Safe to change from the test while scans run on the
// thread pool; findDevice can be held at a gate to keep a scan in flight.
class FakeUSBBackend final : public USBScanBackend {
public:
    void setDevice(std::optional<USBDeviceMatch> d)
    {
        std::lock_guard l(m);
        device = std::move(d);
    }
    void setVolumes(std::optional<QList<MountedVolume>> v)
    {
        std::lock_guard l(m);
        volumes = std::move(v);
    }
    void setBcd(std::optional<quint16> b)
    {
        std::lock_guard l(m);
        bcd = b;
    }
    // errno for opening path; paths not listed open when they are a volume root, else ENOENT.
    void setDirResult(const QString& path, int error)
    {
        std::lock_guard l(m);
        dirResults[path] = error;
    }
    void setCapacity(std::optional<VolumeCapacity> c)
    {
        std::lock_guard l(m);
        capacity = c;
    }
    void setMarkerError(int e)
    {
        std::lock_guard l(m);
        markerError = e;
    }

    void holdScans()
    {
        std::lock_guard l(m);
        held = true;
    }
    void releaseScans()
    {
        {
            std::lock_guard l(m);
            held = false;
        }
        // Both holds wait on this one condition variable, so all waiters are woken and each
        // rechecks its own flag; notify_one could wake only a capacity read that is still held.
        cv.notify_all();
    }
    void holdCapacity()
    {
        std::lock_guard l(m);
        capacityHeld = true;
    }
    void releaseCapacity()
    {
        {
            std::lock_guard l(m);
            capacityHeld = false;
        }
        cv.notify_all();
    }

    int findCalls() const { return counter(finds); }
    int bcdCalls() const { return counter(bcdReads); }
    int capacityCalls() const { return counter(capacityReads); }
    QStringList probedPaths() const
    {
        std::lock_guard l(m);
        return probed;
    }
    QStringList markers() const
    {
        std::lock_guard l(m);
        return markerFolders;
    }

    std::optional<USBDeviceMatch> findDevice() override
    {
        std::unique_lock l(m);
        // Counted before the wait, so findCalls() already includes a scan that is parked here.
        ++finds;
        // The wait gives up the mutex, so setters still work during a hold, and the device
        // returned is the one set at release time, not at the call.
        cv.wait(l, [this] { return !held; });
        return device;
    }
    std::optional<quint16> bcdDevice(quint16) override
    {
        std::lock_guard l(m);
        ++bcdReads;
        return bcd;
    }
    std::optional<QList<MountedVolume>> mountedVolumes() override
    {
        std::lock_guard l(m);
        return volumes;
    }
    int probeDirectory(const QString& path) override
    {
        std::lock_guard l(m);
        probed << path;
        // A listed path wins over the mount table: an error set for a mounted root is returned
        // although the volume is there.
        if (dirResults.contains(path))
            return dirResults.value(path);
        if (volumes) {
            for (const auto& v : *volumes)
                if (v.path == path)
                    return 0;
        }
        return ENOENT;
    }
    int createEmptyFileIfMissing(const QString& folder, const QString& name) override
    {
        std::lock_guard l(m);
        // Recorded before the result is known, so markers() also lists attempts that returned an
        // error.
        markerFolders << folder + QLatin1Char('/') + name;
        return markerError;
    }
    std::optional<VolumeCapacity> volumeCapacity(const QString&) override
    {
        std::unique_lock l(m);
        ++capacityReads;
        cv.wait(l, [this] { return !capacityHeld; });
        return capacity;
    }

private:
    // Takes a reference so that the count is read under the lock; by value, the caller would read
    // it before locking.
    int counter(const int& c) const
    {
        std::lock_guard l(m);
        return c;
    }

    mutable std::mutex m;
    std::condition_variable cv;
    std::optional<USBDeviceMatch> device;
    // Starts as an empty mount table, which is distinct from nullopt, where there is no list at
    // all.
    std::optional<QList<MountedVolume>> volumes = QList<MountedVolume> {};
    std::optional<quint16> bcd;
    QMap<QString, int> dirResults;
    std::optional<VolumeCapacity> capacity;
    int markerError = 0;
    bool held = false;
    bool capacityHeld = false;
    int finds = 0;
    int bcdReads = 0;
    int capacityReads = 0;
    QStringList probed;
    QStringList markerFolders;
};

} // namespace korvel::test
