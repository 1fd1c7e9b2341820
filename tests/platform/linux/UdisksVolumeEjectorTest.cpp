/*
 * Runs UdisksVolumeEjector against the fake udisks2 on a private bus and checks both its result
 * and the order of the calls it made. Every case goes through eject(), where a lambda takes the
 * place of the disk lookup: the case picks the USB identity there, while the drive's properties
 * come from the fake. The looped cases call freshService() first, because a new fake starts with
 * no recorded calls and no scripted failure.
 */
#include "platform/linux/UdisksVolumeEjector.h"
#include "DeviceDisks.h"
#include "UdisksFixture.h"
#include "support/Coro.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace korvel;
using korvel::test::diskOn;
using korvel::test::UdisksFakeService;
using korvel::test::usbNode;

namespace {

class UdisksVolumeEjectorTest : public test::UdisksFixture {
protected:
    UdisksVolumeEjectorTest()
        : UdisksFixture(QStringLiteral("/media/u/DEVICE"))
    {
    }

    std::expected<void, EjectError> eject(std::optional<LinuxBlockDisk> disk = diskOn(usbNode(0x1B3F, 0x8301)))
    {
        // The lookup ignores the path and returns the chosen disk; std::nullopt plays a mount
        // point with no block device behind it.
        UdisksVolumeEjector ejector(client, [disk](const QString&) { return disk; });
        auto started = test::start(ejector.eject(mountPoint));
        EXPECT_TRUE(test::waitUntil([&] { return started.done(); }));
        // value() is read only once the coroutine is done. After a timeout noDevice is returned
        // instead, which no case expects, so a hang cannot pass for a wanted refusal.
        return started.done() ? started.value() : std::unexpected(EjectError::of(EjectError::Code::noDevice));
    }

    QStringList changes() const
    {
        // Leaves out the reads (ResolveDevice, Get), so a case can compare just the steps that
        // alter the disk's state.
        return service->calls.filter(QRegularExpression(QStringLiteral("^(Unmount|Eject|PowerOff) ")));
    }
};

TEST_F(UdisksVolumeEjectorTest, UnmountsThenEjectsTheDevicesDrive)
{
    EXPECT_TRUE(eject().has_value());
    // The whole list is compared because the order matters: Removable is read before Unmount, so a
    // refused drive stays mounted.
    EXPECT_EQ(service->calls,
        (QStringList { QStringLiteral("ResolveDevice Manager {path=/dev/sdb} {}"),
            QStringLiteral("ResolveDevice Manager {path=/dev/sdb1} {}"), QStringLiteral("Get sdb Drive"),
            QStringLiteral("Get drive_sdb Removable"), QStringLiteral("Unmount sdb1 {}"),
            QStringLiteral("Get drive_sdb Ejectable"), QStringLiteral("Eject drive_sdb {}") }));
}

TEST_F(UdisksVolumeEjectorTest, DrivesThatCannotEject)
{
    struct Case {
        const char* name;
        bool canPowerOff;
        QString method;
    };
    for (const Case& c : { Case { "powered off instead", true, QStringLiteral("PowerOff drive_sdb {}") },
             Case { "asked to eject anyway", false, QStringLiteral("Eject drive_sdb {}") } }) {
        SCOPED_TRACE(c.name);
        freshService(true, false, c.canPowerOff);
        EXPECT_TRUE(eject().has_value());
        EXPECT_EQ(changes(), (QStringList { QStringLiteral("Unmount sdb1 {}"), c.method }));
    }
}

TEST_F(UdisksVolumeEjectorTest, RefusalsAreReportedAndStopThere)
{
    struct Case {
        const char* name;
        const char* method;
        const char* errorName;
        QStringList changes;
        std::expected<void, EjectError> result;
    };
    // NotMounted is the one Unmount error that does not end the eject: the volume is already where
    // Unmount would bring it, so Eject follows and the empty result means success. DeviceBusy
    // stops after Unmount.
    const std::vector<Case> cases {
        { "eject refused", "Eject", "org.freedesktop.UDisks2.Error.Failed",
            { QStringLiteral("Unmount sdb1 {}"), QStringLiteral("Eject drive_sdb {}") },
            std::unexpected(EjectError::commandFailed(QStringLiteral("refused"))) },
        { "volume busy", "Unmount", "org.freedesktop.UDisks2.Error.DeviceBusy", { QStringLiteral("Unmount sdb1 {}") },
            std::unexpected(EjectError::commandFailed(QStringLiteral("refused"))) },
        { "already unmounted", "Unmount", "org.freedesktop.UDisks2.Error.NotMounted",
            { QStringLiteral("Unmount sdb1 {}"), QStringLiteral("Eject drive_sdb {}") }, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        freshService();
        // Has to follow freshService(), which would replace the fake that holds the scripted
        // failure.
        service->failMethod(QString::fromLatin1(c.method), QString::fromLatin1(c.errorName), QStringLiteral("refused"));
        EXPECT_EQ(eject(), c.result);
        EXPECT_EQ(changes(), c.changes);
    }
}

TEST_F(UdisksVolumeEjectorTest, ADiskThatIsNotTheDevicesIsNeverTouched)
{
    struct Case {
        const char* name;
        std::optional<LinuxBlockDisk> disk;
        bool driveRemovable;
        EjectError::Code code;
    };
    // The first two rows fail on the USB side although the drive is removable; the third fails
    // through the drive's Removable property. A lookup without a disk gives its own code,
    // diskInfoFailed.
    const std::vector<Case> cases {
        { "a memory card reader", diskOn(usbNode(0x0BDA, 0x0129)), true, EjectError::Code::notDeviceDisk },
        { "a disk that is not on USB", diskOn(std::nullopt), true, EjectError::Code::notDeviceDisk },
        { "the device, but a fixed drive", diskOn(usbNode(0x1B3F, 0x880F)), false, EjectError::Code::notDeviceDisk },
        { "no block device at the mount point", std::nullopt, true, EjectError::Code::diskInfoFailed },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        freshService(c.driveRemovable);
        EXPECT_EQ(eject(c.disk), std::unexpected(EjectError::of(c.code)));
        EXPECT_EQ(changes(), QStringList());
    }
}

} // namespace
