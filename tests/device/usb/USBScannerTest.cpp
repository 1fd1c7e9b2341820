/*
 * Checks single passes of USBScanner against a FakeUSBBackend, without a manager, a thread pool or
 * a clock. probeVolume picks the device's volume out of the mount table, while scanDevice starts
 * from the device found and the mount point already known, and probes only when that is needed.
 * The fake supplies the mount table, the result of opening each directory and the version number,
 * and it records what was asked of it. Captured log lines serve as a second result beside the
 * returned values.
 */
#include "device/usb/USBScanner.h"
#include "FakeUSBBackend.h"
#include "core/Log.h"

#include <gtest/gtest.h>

using namespace korvel;
using korvel::test::dualPid;
using korvel::test::FakeUSBBackend;
using korvel::test::storagePid;

namespace {

// The third field marks the volume as removable, the fourth as lying below the device. Cases that
// need a fixed volume or one without a disk build MountedVolume themselves.
MountedVolume onDisk(const QString& path, const QString& disk, bool onDevice = true)
{
    return { path, disk, true, onDevice };
}

TEST(USBScanner, VolumeProbe)
{
    const QStringList deviceDisks { QStringLiteral("sdb") };
    struct Case {
        const char* name;
        // Empty means that the device's disks are unknown; only then can the folder route be
        // taken, and only with storageOnly set.
        QStringList wholeDisks;
        bool storageOnly;
        // No value stands for a mount table that could not be read, as opposed to an empty one.
        std::optional<QList<MountedVolume>> volumes;
        // Maps a path to 0 for a directory that opens, or to an error number. Without an entry a
        // volume itself opens, as in the first case, while a media folder below it counts as
        // missing.
        QMap<QString, int> dirResults;
        VolumeProbeResult::Kind kind;
        // Also filled in for accessDenied, where it names the refused volume.
        QString volume;
        QString logLine; // empty: no "matched volume" line
    };
    const QString a = QStringLiteral("/media/u/A"), b = QStringLiteral("/media/u/B");
    // With known disks, volumes are matched by disk in table order: EIO moves on to the next
    // volume, but EACCES or EPERM ends the probe at once. With unknown disks a volume must be
    // removable, lie below the device and hold a media folder that opens. There a refusal is only
    // remembered: when /media/u/A/photo gives EPERM and /media/u/B/Ani_Ox opens, B is found, and
    // accessDenied is the answer only if no volume qualifies.
    const std::vector<Case> cases {
        { "first volume of the disk that opens wins", deviceDisks, false,
            QList { onDisk(QStringLiteral("/"), QStringLiteral("sda")), onDisk(a, QStringLiteral("sdb")),
                onDisk(b, QStringLiteral("sdb")) },
            {}, VolumeProbeResult::Kind::found, a, QStringLiteral("[USB] matched volume /media/u/A on sdb") },
        { "another failure skips the volume", deviceDisks, true,
            QList { onDisk(a, QStringLiteral("sdb")), onDisk(b, QStringLiteral("sdb")) }, { { a, EIO } },
            VolumeProbeResult::Kind::found, b, QStringLiteral("[USB] matched volume /media/u/B on sdb") },
        { "refused access ends the probe at once", deviceDisks, false,
            QList { onDisk(a, QStringLiteral("sdb")), onDisk(b, QStringLiteral("sdb")) }, { { a, EACCES } },
            VolumeProbeResult::Kind::accessDenied, a, {} },
        { "EPERM counts as refused", deviceDisks, false, QList { onDisk(a, QStringLiteral("sdb")) }, { { a, EPERM } },
            VolumeProbeResult::Kind::accessDenied, a, {} },
        { "volumes of other disks are not the device's", deviceDisks, true,
            QList { onDisk(a, QStringLiteral("sdc")), MountedVolume { b, std::nullopt, true, false } }, {},
            VolumeProbeResult::Kind::notFound, {}, {} },
        { "known disks: the folder route is not tried", deviceDisks, true, QList { onDisk(a, QStringLiteral("sdc")) },
            { { a + QStringLiteral("/photo"), 0 } }, VolumeProbeResult::Kind::notFound, {}, {} },
        { "folder route: a removable volume below the device with a media folder", {}, true,
            QList { onDisk(a, QStringLiteral("sdb")) }, { { a + QStringLiteral("/Ani_bg"), 0 } },
            VolumeProbeResult::Kind::found, a, {} },
        { "folder route: a volume that is not below the device is never taken", {}, true,
            QList { onDisk(a, QStringLiteral("sdc"), false) }, { { a + QStringLiteral("/photo"), 0 } },
            VolumeProbeResult::Kind::notFound, {}, {} },
        { "folder route: a fixed volume is skipped", {}, true,
            QList { MountedVolume { a, QStringLiteral("sdb"), false, true } }, { { a + QStringLiteral("/photo"), 0 } },
            VolumeProbeResult::Kind::notFound, {}, {} },
        { "folder route: a volume without the folders is never chosen", {}, true,
            QList { onDisk(a, QStringLiteral("sdb")) }, {}, VolumeProbeResult::Kind::notFound, {}, {} },
        { "folder route: refusals across volumes give accessDenied", {}, true,
            QList { onDisk(a, QStringLiteral("sdb")), onDisk(b, QStringLiteral("sdb")) },
            { { b + QStringLiteral("/video"), EACCES } }, VolumeProbeResult::Kind::accessDenied, b, {} },
        { "folder route: a later volume with a folder still wins over a refusal", {}, true,
            QList { onDisk(a, QStringLiteral("sdb")), onDisk(b, QStringLiteral("sdb")) },
            { { a + QStringLiteral("/photo"), EPERM }, { b + QStringLiteral("/Ani_Ox"), 0 } },
            VolumeProbeResult::Kind::found, b, {} },
        { "dual mode without disks finds nothing", {}, false, QList { onDisk(a, QStringLiteral("sdb")) },
            { { a + QStringLiteral("/photo"), 0 } }, VolumeProbeResult::Kind::notFound, {}, {} },
        { "no mount table", deviceDisks, true, std::nullopt, {}, VolumeProbeResult::Kind::notFound, {}, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new backend and a new capture for each case keep directory results and log lines from
        // leaking into the next.
        FakeUSBBackend backend;
        backend.setVolumes(c.volumes);
        for (auto it = c.dirResults.begin(); it != c.dirResults.end(); ++it)
            backend.setDirResult(it.key(), it.value());
        log::Silence silence;
        log::Capture capture;
        const auto result = USBScanner(backend).probeVolume(c.wholeDisks, c.storageOnly);
        EXPECT_EQ(result.kind, c.kind);
        EXPECT_EQ(result.volume, c.volume);
        // The folder route finds a volume without logging a match, so an empty logLine can go with
        // found. Other lines are tolerated then, whereas an expected line must be the only one.
        if (c.logLine.isEmpty())
            EXPECT_FALSE(capture.containsPart(QStringLiteral("matched volume")));
        else
            EXPECT_EQ(capture.lines(), QStringList { c.logLine });
    }
}

TEST(USBScanner, FirmwareVersionText)
{
    // The high byte is one number and the two low hex digits are one number each: 0x1234 gives
    // 0x12 = 18, then 3 and 4. The parts are not read as decimal digits, so 0xFFFF gives
    // 255.15.15.
    const std::vector<std::pair<quint16, const char*>> cases { { 0x0312, "V3.1.2" }, { 0x1234, "V18.3.4" },
        { 0x0100, "V1.0.0" }, { 0xFFFF, "V255.15.15" } };
    for (const auto& [bcd, text] : cases)
        EXPECT_EQ(firmwareVersionText(bcd), QLatin1String(text)) << bcd;
}

// An empty list still prints its brackets, and names are quoted and separated by a comma and a
// space.
TEST(USBScanner, DiskListText)
{
    EXPECT_EQ(diskListText({}), QStringLiteral("[]"));
    EXPECT_EQ(diskListText({ QStringLiteral("sdb"), QStringLiteral("sdc") }), QStringLiteral("[\"sdb\", \"sdc\"]"));
}

TEST(USBScanner, KnownMountPointOfADualModeDeviceIsCheckedAndProbedAgainWhenGone)
{
    const QString a = QStringLiteral("/media/u/A");
    FakeUSBBackend backend;
    backend.setDevice(USBDeviceMatch { dualPid, { QStringLiteral("sdb") } });
    backend.setVolumes(QList { onDisk(a, QStringLiteral("sdb")) });
    log::Silence silence;
    log::Capture capture;

    // Still mounted (the comparison ignores a trailing slash): kept, nothing probed.
    auto kept = USBScanner(backend).scanDevice(a + QLatin1Char('/'), false);
    // The path comes back as it was passed in, slash included, and not in the mount table's
    // spelling.
    EXPECT_EQ(kept.mountPoint, a + QLatin1Char('/'));
    // No value means that access was not tested in this pass; after a probe that opened the volume
    // it is false, as below.
    EXPECT_FALSE(kept.accessDenied.has_value());
    EXPECT_FALSE(kept.volumeProbed);
    EXPECT_TRUE(backend.probedPaths().isEmpty());

    // Unmounted and mounted elsewhere: the line, then a new probe finds the new place.
    const QString moved = QStringLiteral("/media/u/A1");
    backend.setVolumes(QList { onDisk(moved, QStringLiteral("sdb")) });
    auto found = USBScanner(backend).scanDevice(a, false);
    EXPECT_TRUE(capture.contains(QStringLiteral("[USB] dual-mode volume /media/u/A is no longer mounted")));
    EXPECT_EQ(found.mountPoint, moved);
    // The result keeps the path the scan began with beside the new one.
    EXPECT_EQ(found.startMount, a);
    EXPECT_EQ(found.accessDenied, false);
    EXPECT_TRUE(found.volumeProbed);
}

// Unlike in dual mode, the known path is returned although the mount table no longer lists it.
TEST(USBScanner, KnownMountPointOfAStorageOnlyDeviceIsKeptUnchecked)
{
    FakeUSBBackend backend;
    backend.setDevice(USBDeviceMatch { storagePid, { QStringLiteral("sdb") } });
    backend.setVolumes(QList<MountedVolume> {});
    backend.setBcd(0x0104);
    const auto result = USBScanner(backend).scanDevice(QStringLiteral("/media/u/A"), true);
    EXPECT_EQ(result.productID, storagePid);
    EXPECT_EQ(result.mountPoint, QStringLiteral("/media/u/A"));
    // 0x0104 reads as 1, 0 and 4.
    EXPECT_EQ(result.firmwareVersion, QStringLiteral("V1.0.4"));
    EXPECT_FALSE(result.accessDenied.has_value());
}

TEST(USBScanner, NoDeviceGivesAnEmptyResultThatKeepsTheStartMount)
{
    FakeUSBBackend backend;
    // A fresh fake reports no device, so nothing has to be set up.
    const auto result = USBScanner(backend).scanDevice(QStringLiteral("/media/u/A"), true);
    EXPECT_FALSE(result.productID.has_value());
    EXPECT_EQ(result.startMount, QStringLiteral("/media/u/A"));
    EXPECT_FALSE(result.mountPoint.has_value());
    EXPECT_FALSE(result.firmwareVersion.has_value());
    // Without a device the version number is not even asked for.
    EXPECT_EQ(backend.bcdCalls(), 0);
}

} // namespace
