#include "platform/linux/UdisksVolumeEjector.h"
#include "DeviceDisks.h"
#include "UdisksFakeService.h"
#include "core/Log.h"
#include "support/Coro.h"
#include "support/PrivateBus.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace korvel;
using korvel::test::diskOn;
using korvel::test::UdisksFakeService;
using korvel::test::usbNode;

namespace {

const QString mountPoint = QStringLiteral("/media/u/DEVICE");

class UdisksVolumeEjectorTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { bus = new test::PrivateBus; }
    static void TearDownTestSuite()
    {
        delete bus;
        bus = nullptr;
    }

    void SetUp() override
    {
        ASSERT_TRUE(bus->isUp()) << "dbus-daemon did not start";
        freshService();
        client = bus->connect(QStringLiteral("ejector-client%1").arg(round));
    }
    void TearDown() override { service.reset(); }

    // The service name has one owner at a time: the old fake goes before the new one comes.
    void freshService(bool removable = true, bool ejectable = true, bool canPowerOff = true)
    {
        service.reset();
        service = std::make_unique<UdisksFakeService>(bus->connect(QStringLiteral("ejector-udisks%1").arg(++round)));
        service->addDisk(QStringLiteral("sdb"), removable, mountPoint, ejectable, canPowerOff);
    }

    std::expected<void, EjectError> eject(std::optional<LinuxBlockDisk> disk = diskOn(usbNode(0x1B3F, 0x8301)))
    {
        UdisksVolumeEjector ejector(client, [disk](const QString&) { return disk; });
        auto started = test::start(ejector.eject(mountPoint));
        EXPECT_TRUE(test::waitUntil([&] { return started.done(); }));
        return started.done() ? started.value() : std::unexpected(EjectError::of(EjectError::Code::noDevice));
    }

    QStringList changes() const
    {
        return service->calls.filter(QRegularExpression(QStringLiteral("^(Unmount|Eject|PowerOff) ")));
    }

    static inline test::PrivateBus* bus = nullptr;
    static inline int round = 0;
    log::Silence silence;
    std::unique_ptr<UdisksFakeService> service;
    QDBusConnection client { QString() };
};

TEST_F(UdisksVolumeEjectorTest, UnmountsThenEjectsTheDevicesDrive)
{
    EXPECT_TRUE(eject().has_value());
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
