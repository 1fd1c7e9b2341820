/*
 * Checks how the scan backend turns a mount table into volumes, computes capacities and touches
 * the file system. The mapping and the arithmetic get invented tables and numbers, so they need no
 * USB hardware. The probes work in a temporary folder, and the last test reads the machine's own
 * mount table and devices.
 */
#include "platform/linux/LinuxUSBScanBackend.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/statvfs.h>

#include <map>

using namespace korvel;

namespace {

// The disks below differ only in vendor and product, so those two alone decide whether a volume
// counts as being on the device.
LinuxUSBNode usb(quint16 vendor, quint16 product)
{
    return { QStringLiteral("/sys/devices/usb1/1-1"), vendor, product, 0x0300 };
}

TEST(USBLinuxScanBackend, MountsMappedToTheirDisks)
{
    // Mounts 3, 4 and 5 share device 8:17, but 4 has /photo as its root and shows only part of the
    // volume, so it is dropped. Devices 0:30 and 8:65 have no entry in the disk map; their mounts
    // must still be listed, just without disk details.
    const char* text = "1 0 0:30 / / rw - overlay overlay rw\n"
                       "2 1 259:2 / /boot rw - ext4 /dev/nvme0n1p2 rw\n"
                       "3 1 8:17 / /media/u/DEVICE rw - vfat /dev/sdb1 rw\n"
                       "4 1 8:17 /photo /mnt/photos rw - vfat /dev/sdb1 rw\n"
                       "5 1 8:17 / /mnt/DEVICE\\040copy rw - vfat /dev/sdb1 rw\n"
                       "6 1 8:33 / /media/u/CARD rw - vfat /dev/sdc1 rw\n"
                       "7 1 8:49 / /media/u/OTHER rw - vfat /dev/sdd1 rw\n"
                       "8 1 8:65 / /media/u/GONE rw - vfat /dev/sde1 rw\n";
    // Keyed by major and minor number, as in the third field of a mount line. Both ids have to
    // match: 0x1B3F with 0x880F is the device, while the same vendor with 0x1234 is not.
    const std::map<std::pair<unsigned, unsigned>, LinuxBlockDisk> disks {
        { { 259, 2 },
            { QStringLiteral("nvme0n1"), QStringLiteral("/dev/nvme0n1"), QStringLiteral("/dev/nvme0n1p2"), false,
                std::nullopt } },
        { { 8, 17 },
            { QStringLiteral("sdb"), QStringLiteral("/dev/sdb"), QStringLiteral("/dev/sdb1"), true,
                usb(0x1B3F, 0x880F) } },
        { { 8, 33 },
            { QStringLiteral("sdc"), QStringLiteral("/dev/sdc"), QStringLiteral("/dev/sdc1"), true,
                usb(0x0BDA, 0x0129) } },
        { { 8, 49 },
            { QStringLiteral("sdd"), QStringLiteral("/dev/sdd"), QStringLiteral("/dev/sdd1"), true,
                usb(0x1B3F, 0x1234) } },
    };
    // The disk lookup is passed in as a function, which lets this map take the place of the
    // system's own device information.
    const auto volumes = LinuxUSBScanBackend::volumesFrom(MountinfoTable::parse(QByteArrayView(text)),
        [&](unsigned major, unsigned minor) -> std::optional<LinuxBlockDisk> {
            const auto it = disks.find({ major, minor });
            return it == disks.end() ? std::nullopt : std::optional(it->second);
        });

    struct Expected {
        const char* path;
        // An empty optional means that the disk is unknown, which is kept apart from a disk known
        // not to be removable.
        std::optional<QString> wholeDisk;
        std::optional<bool> removable;
        bool onDevice;
    };
    const std::vector<Expected> expected {
        { "/", std::nullopt, std::nullopt, false },
        { "/boot", QStringLiteral("nvme0n1"), false, false },
        { "/media/u/DEVICE", QStringLiteral("sdb"), true, true },
        // the bind mount of /photo is left out; a second mount of the whole volume is kept
        { "/mnt/DEVICE copy", QStringLiteral("sdb"), true, true },
        { "/media/u/CARD", QStringLiteral("sdc"), true, false },
        { "/media/u/OTHER", QStringLiteral("sdd"), true, false }, // the vendor's, but not the device
        { "/media/u/GONE", std::nullopt, std::nullopt, false },
    };
    // Eight lines less the bind mount make seven volumes. The loop indexes both lists and compares
    // them in table order, so the sizes must agree first.
    ASSERT_EQ(volumes.size(), qsizetype(expected.size()));
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].path);
        EXPECT_EQ(volumes[qsizetype(i)].path, QString::fromUtf8(expected[i].path));
        EXPECT_EQ(volumes[qsizetype(i)].wholeDisk, expected[i].wholeDisk);
        EXPECT_EQ(volumes[qsizetype(i)].removable, expected[i].removable);
        EXPECT_EQ(volumes[qsizetype(i)].onDevice, expected[i].onDevice);
    }
}

TEST(USBLinuxScanBackend, CapacityCountsFragmentsNotBlocks)
{
    struct Case {
        unsigned long bsize, frsize;
        fsblkcnt_t blocks, bavail, bfree;
        qint64 total, available;
    };
    // In the first case 1,000,000 fragments of 4096 bytes make 4,096,000,000; multiplying by the
    // block size of 32768 would give eight times that. Available space comes from bavail, 250,000
    // * 4096 = 1,024,000,000, and not from bfree, which includes blocks reserved for root. The
    // second total exceeds 32 bits, and a file system without blocks gives zeros.
    const std::vector<Case> cases {
        { 32768, 4096, 1'000'000, 250'000, 300'000, 4'096'000'000, 1'024'000'000 },
        { 4096, 512, 15'000'000, 14'000'000, 14'000'000, 7'680'000'000, 7'168'000'000 },
        { 4096, 4096, 0, 0, 0, 0, 0 },
    };
    for (const Case& c : cases) {
        struct statvfs st { };
        st.f_bsize = c.bsize;
        st.f_frsize = c.frsize;
        st.f_blocks = c.blocks;
        st.f_bavail = c.bavail;
        st.f_bfree = c.bfree;
        EXPECT_EQ(LinuxUSBScanBackend::capacityFrom(st), (VolumeCapacity { c.total, c.available })) << c.frsize;
    }
}

TEST(USBLinuxScanBackend, FileSystemProbes)
{
    QTemporaryDir dir;
    LinuxUSBScanBackend backend;
    // The probes return 0 or an errno value directly, so a missing folder can be told from other
    // failures.
    EXPECT_EQ(backend.probeDirectory(dir.path()), 0);
    EXPECT_EQ(backend.probeDirectory(dir.filePath(QStringLiteral("missing"))), ENOENT);

    // The marker is made once, and a link planted in its place is not followed.
    EXPECT_EQ(backend.createEmptyFileIfMissing(dir.path(), QStringLiteral(".metadata_never_index")), 0);
    // A file that is already there counts as success, so callers can repeat this on each scan.
    EXPECT_EQ(backend.createEmptyFileIfMissing(dir.path(), QStringLiteral(".metadata_never_index")), 0);
    EXPECT_EQ(QFileInfo(dir.filePath(QStringLiteral(".metadata_never_index"))).size(), 0);
    // The link points to a name that does not exist. A create that followed it would make that
    // file, and the check after the call would find it.
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("elsewhere")), dir.filePath(QStringLiteral("planted"))));
    EXPECT_EQ(backend.createEmptyFileIfMissing(dir.path(), QStringLiteral("planted")), 0);
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("elsewhere"))));
    EXPECT_EQ(backend.createEmptyFileIfMissing(dir.filePath(QStringLiteral("missing")), QStringLiteral("m")), ENOENT);

    const auto capacity = backend.volumeCapacity(dir.path());
    // The optional has to hold a value before its total is read.
    ASSERT_TRUE(capacity.has_value());
    EXPECT_GT(capacity->total, 0);
    EXPECT_FALSE(backend.volumeCapacity(dir.filePath(QStringLiteral("missing"))).has_value());
}

TEST(USBLinuxScanBackend, ReadsTheRealSystem)
{
    // No device is plugged into the machine that runs the tests; the mount table is there.
    LinuxUSBScanBackend backend;
    EXPECT_FALSE(backend.findDevice().has_value());
    const auto volumes = backend.mountedVolumes();
    ASSERT_TRUE(volumes.has_value());
    EXPECT_FALSE(volumes->isEmpty());
}

} // namespace
