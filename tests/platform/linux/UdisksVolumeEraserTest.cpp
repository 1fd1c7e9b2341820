/*
 * Runs UdisksVolumeEraser against the fake udisks2: it checks the disk, unmounts it, formats it,
 * creates one partition and looks for the new mount. Bus replies arrive in real time while the
 * pauses between looks pass on a virtual clock, so run() has to serve both until the coroutine
 * ends. It leaves the virtual time spent in waited. The cases then compare the result, the calls
 * recorded by the fake and, for the remount, that time.
 */
#include "platform/linux/UdisksVolumeEraser.h"
#include "DeviceDisks.h"
#include "UdisksFixture.h"
#include "support/Coro.h"

#include <QDeadlineTimer>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace korvel;
using namespace std::chrono_literals;
using korvel::test::diskOn;
using korvel::test::UdisksFakeService;
using korvel::test::usbNode;

namespace {

// Differs from the mount points the fake gives the new volume, so a result that merely repeated
// the old path would fail.
const QString oldMount = QStringLiteral("/media/u/OLD");

class UdisksVolumeEraserTest : public test::UdisksFixture {
protected:
    UdisksVolumeEraserTest()
        : UdisksFixture(oldMount)
    {
    }

    // run() takes the eraser by reference, so the test has to keep this pointer until run() has
    // returned.
    std::unique_ptr<UdisksVolumeEraser> eraser(std::optional<LinuxBlockDisk> disk = diskOn(usbNode(0x1B3F, 0x880F)))
    {
        return std::make_unique<UdisksVolumeEraser>(client, [disk](const QString&) { return disk; });
    }

    // Runs the erase: replies come over the bus in real time, the 1 s waits pass on the virtual
    // clock whenever the erase is waiting on it.
    std::expected<QString, FormatError> run(UdisksVolumeEraser& e, int attempts)
    {
        auto started = test::start(e.eraseAndRemount(oldMount, attempts));
        const Nanos begin = clock.now();
        // A limit in real milliseconds, separate from the virtual clock: a reply that never comes
        // ends the loop after 20 s.
        QDeadlineTimer deadline(20000);
        while (!started.done() && !deadline.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            VirtualClock::drainEvents();
            // Time moves only when a timer is pending. While the erase waits for the bus alone the
            // clock stands still, so slow replies do not add to waited; three pauses of 1 s make
            // it exactly 3 s.
            if (!started.done() && clock.pendingTimers() > 0)
                clock.advance(1s);
        }
        EXPECT_TRUE(started.done());
        waited = clock.now() - begin;
        // As no case expects noDevice, a run that timed out cannot match a wanted error.
        return started.done() ? started.value() : std::unexpected(FormatError::of(FormatError::Code::noDevice));
    }

    QStringList callsOf(const QString& method) const
    {
        // The caret and the trailing space make the match exact: "Mount" does not pick up "Unmount
        // sdb1 {}", nor "Format" the calls of CreatePartitionAndFormat.
        return service->calls.filter(QRegularExpression(QLatin1Char('^') + method + QLatin1Char(' ')));
    }

    // Declared before scoped, which is built from it: members are destroyed in reverse order, so
    // scoped ends while the clock still exists.
    VirtualClock clock;
    ScopedClock scoped { clock };
    Nanos waited { 0 };
};

TEST_F(UdisksVolumeEraserTest, ErasesTheDevicesDiskAsOneFatVolumeAndMountsIt)
{
    auto e = eraser();
    const auto result = run(*e, 8);
    ASSERT_TRUE(result.has_value()) << result.error().description().toStdString();
    EXPECT_EQ(*result, QStringLiteral("/media/u/DEVICE"));
    // Both the USB identity and Removable are settled before Unmount, the first call that changes
    // anything. MountPoints is read before Mount, so that a volume mounted by someone else is
    // noticed.
    EXPECT_EQ(service->calls,
        (QStringList { QStringLiteral("ResolveDevice Manager {path=/dev/sdb} {}"),
            QStringLiteral("ResolveDevice Manager {path=/dev/sdb1} {}"), QStringLiteral("Get sdb Drive"),
            QStringLiteral("Get drive_sdb Removable"), QStringLiteral("Unmount sdb1 {}"),
            QStringLiteral("Format sdb dos {}"),
            QStringLiteral("CreatePartitionAndFormat sdb 0 0 0x0c  {} vfat {label=DEVICE}"),
            QStringLiteral("Get sdb1 MountPoints"), QStringLiteral("Mount sdb1 {}") }));
    // The first look comes at once; a pause is spent only between two looks.
    EXPECT_EQ(waited, Nanos(0));
}

TEST_F(UdisksVolumeEraserTest, RefusesADiskThatIsNotTheDevicesBeforeWritingAnything)
{
    struct Case {
        const char* name;
        std::optional<LinuxBlockDisk> disk;
        bool driveRemovable;
        FormatError::Code code;
    };
    // The second row shares its first USB number with the accepted disks and differs in the
    // second, so both have to match. In the fourth the USB identity is one the ejector tests
    // accept, which leaves the drive's Removable property as the reason to refuse.
    const std::vector<Case> cases {
        { "a memory card reader", diskOn(usbNode(0x0BDA, 0x0129)), true, FormatError::Code::notDeviceDisk },
        { "the vendor's other product", diskOn(usbNode(0x1B3F, 0x1234)), true, FormatError::Code::notDeviceDisk },
        { "a disk that is not on USB", diskOn(std::nullopt), true, FormatError::Code::notDeviceDisk },
        { "the device, but udisks2 calls the drive fixed", diskOn(usbNode(0x1B3F, 0x8301)), false,
            FormatError::Code::notDeviceDisk },
        { "no block device at the mount point", std::nullopt, true, FormatError::Code::diskInfoFailed },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        freshService(c.driveRemovable);
        auto e = eraser(c.disk);
        const auto result = run(*e, 8);
        EXPECT_EQ(result, std::unexpected(FormatError::of(c.code)));
        // The right error code alone would not show that the disk was left as it was, so the calls
        // that change it must be absent too.
        EXPECT_TRUE(callsOf(QStringLiteral("Unmount")).isEmpty());
        EXPECT_TRUE(callsOf(QStringLiteral("Format")).isEmpty());
        EXPECT_TRUE(callsOf(QStringLiteral("CreatePartitionAndFormat")).isEmpty());
    }
}

TEST_F(UdisksVolumeEraserTest, ServiceErrorsBecomeFormatErrors)
{
    struct Case {
        const char* name;
        const char* method;
        const char* errorName;
        const char* message;
        QString description;
        bool formatted; // Format was called
    };
    // The service's message becomes the description with outer white space removed: the first row
    // loses its newline, and the blank one, with nothing left, falls back to a fixed text.
    // formatted follows the order of the erase: CreatePartitionAndFormat fails after Format has
    // run, Unmount and ResolveDevice before it.
    const std::vector<Case> cases {
        { "refused format", "Format", "org.freedesktop.UDisks2.Error.Failed", "Error wiping device: busy\n",
            QStringLiteral("Error wiping device: busy"), true },
        { "format without words", "Format", "org.freedesktop.UDisks2.Error.Failed", "  ",
            QStringLiteral("Format command failed."), true },
        { "not authorised", "CreatePartitionAndFormat", "org.freedesktop.UDisks2.Error.NotAuthorizedCanObtain",
            "Not authorized to perform operation", QStringLiteral("Not authorized to perform operation"), true },
        { "volume busy", "Unmount", "org.freedesktop.UDisks2.Error.DeviceBusy", "target is busy",
            QStringLiteral("target is busy"), false },
        { "resolve fails", "ResolveDevice", "org.freedesktop.UDisks2.Error.Failed", "no such device",
            QStringLiteral("no such device"), false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        freshService();
        service->failMethod(
            QString::fromLatin1(c.method), QString::fromLatin1(c.errorName), QString::fromUtf8(c.message));
        auto e = eraser();
        const auto result = run(*e, 8);
        ASSERT_FALSE(result.has_value());
        EXPECT_EQ(result.error().code, FormatError::Code::commandFailed);
        EXPECT_EQ(result.error().description(), c.description);
        EXPECT_EQ(callsOf(QStringLiteral("Format")).size(), c.formatted ? 1 : 0);
        // A failed erase must not go on to the remount.
        EXPECT_TRUE(callsOf(QStringLiteral("Mount")).isEmpty());
    }
}

TEST_F(UdisksVolumeEraserTest, AnUnmountedVolumeIsErasedAnyway)
{
    // Unlike DeviceBusy above, this Unmount error lets the erase continue, since the volume is
    // already unmounted.
    service->failMethod(QStringLiteral("Unmount"), QStringLiteral("org.freedesktop.UDisks2.Error.NotMounted"),
        QStringLiteral("not mounted"));
    auto e = eraser();
    EXPECT_TRUE(run(*e, 8).has_value());
    EXPECT_EQ(callsOf(QStringLiteral("Format")).size(), 1);
}

TEST_F(UdisksVolumeEraserTest, RemountLooksOnTheClock)
{
    struct Case {
        const char* name;
        int attempts;
        int mountFailures;
        bool automount;
        int expectedLooks;
        bool ok;
    };
    // A look is one read of MountPoints, followed by Mount if nothing is mounted yet. With 3 mount
    // failures looks one to three fail and the fourth succeeds, within the 8 allowed. 0 attempts
    // still gives one look.
    const std::vector<Case> cases {
        { "mounted at the fourth look", 8, 3, false, 4, true },
        { "two looks are not enough", 2, 5, false, 2, false },
        { "0 attempts: one look", 0, 5, false, 1, false },
        { "eight looks, then it gives up", 8, 100, false, 8, false },
        { "an automounter was first: no Mount call", 8, 0, true, 1, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        freshService();
        service->mountFailures = c.mountFailures;
        service->automount = c.automount;
        // Not the same as the volume label DEVICE, so the path returned has to come from the
        // service and cannot be put together from the label.
        service->newMountPoint = QStringLiteral("/media/u/DEVICE1");
        auto e = eraser();
        const auto result = run(*e, c.attempts);
        if (c.ok)
            EXPECT_EQ(result, QStringLiteral("/media/u/DEVICE1"));
        else
            EXPECT_EQ(result, std::unexpected(FormatError::of(FormatError::Code::remountFailed)));
        EXPECT_EQ(service->calls.count(QStringLiteral("Get sdb1 MountPoints")), c.expectedLooks);
        EXPECT_EQ(callsOf(QStringLiteral("Mount")).size(), c.automount ? 0 : c.expectedLooks);
        // Pauses lie between looks, with none after the last: four looks take 3 s, eight failed
        // ones 7 s, a single one nothing.
        EXPECT_EQ(waited, Nanos(1s) * (c.expectedLooks - 1));
    }
}

TEST_F(UdisksVolumeEraserTest, WithoutUdisksTheEraseFailsWithTheBussWords)
{
    // With the fake gone nobody owns the service name, while the client's connection to the bus
    // stays up. The error text is then the bus's own, so only its presence is checked.
    service.reset();
    auto e = eraser();
    const auto result = run(*e, 8);
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error().code, FormatError::Code::commandFailed);
    EXPECT_FALSE(result.error().description().isEmpty());
}

} // namespace
