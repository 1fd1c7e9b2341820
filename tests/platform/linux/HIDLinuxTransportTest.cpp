/*
 * Runs the HID transport on a temporary folder: a missing path for a failed open, ordinary files
 * for locking and for the bytes written, and a named pipe for input. Each fixture test gets a
 * fresh folder and a closed transport, and hands open() a device description built from a path.
 * The last test does without the fixture and checks that start() announces no device during the
 * call itself.
 */
#include "platform/linux/LinuxHIDTransport.h"

#include "core/Log.h"
#include "support/Coro.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace korvel;

namespace {

// The transport's file handling on ordinary files and pipes: everything but udev and a real
// hidraw node.
class HIDLinuxTransport : public ::testing::Test {
protected:
    // Members are destroyed in reverse order, so the transport goes first, while its folder and
    // the log capture still exist.
    log::Silence silence;
    log::Capture capture;
    QTemporaryDir dir;
    LinuxHIDTransport transport;

    // Only describes the path and creates nothing, which is how a test gets a missing node.
    HIDDeviceInfo node(const QString& name) { return { dir.filePath(name), std::nullopt, std::nullopt }; }

    HIDDeviceInfo regularFile(const QString& name)
    {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        return node(name);
    }
};

TEST_F(HIDLinuxTransport, MissingNodeIsNoDevice)
{
    EXPECT_EQ(transport.open(node(QStringLiteral("hidraw9"))), HIDTransport::ErrorNoDevice);
    EXPECT_FALSE(transport.isOpen());
    EXPECT_TRUE(capture.containsPart(QStringLiteral("hidraw9: No such file or directory")));
}

TEST_F(HIDLinuxTransport, NodeLockedElsewhereIsExclusiveAccess)
{
    const HIDDeviceInfo info = regularFile(QStringLiteral("hidraw0"));
    {
        // An flock lock belongs to the open file, not to the process, so a second transport in
        // this process conflicts just as another program would.
        LinuxHIDTransport other;
        ASSERT_EQ(other.open(info), HIDTransport::Success);
        EXPECT_EQ(transport.open(info), HIDTransport::ErrorExclusiveAccess);
        EXPECT_FALSE(transport.isOpen());
        EXPECT_TRUE(capture.containsPart(QStringLiteral("is in use by another process")));
    }
    EXPECT_EQ(transport.open(info), HIDTransport::Success) << "the lock goes with the other handle";

    // Closing drops the lock too.
    transport.close();
    // With LOCK_NB a lock left behind would make flock fail at once instead of hanging the test.
    const int fd = ::open(QFile::encodeName(info.path).constData(), O_RDWR);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
    ::close(fd);
}

TEST_F(HIDLinuxTransport, WriteSendsReportIdZeroAndThirtyTwoBytes)
{
    HIDTransport::Report report {};
    report[0] = 0x5A;
    report[1] = 0x04;
    report[2] = 0x01;
    EXPECT_EQ(transport.writeReport(report), HIDTransport::ErrorNotOpen);

    const HIDDeviceInfo info = regularFile(QStringLiteral("hidraw1"));
    ASSERT_EQ(transport.open(info), HIDTransport::Success);
    EXPECT_EQ(transport.writeReport(report), HIDTransport::Success);
    transport.close();
    EXPECT_EQ(transport.writeReport(report), HIDTransport::ErrorNotOpen);

    QFile f(info.path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The explicit length 4 is needed because the literal starts with a zero byte. The id, the
    // three bytes set above and 29 zeros make 33.
    const QByteArray expected = QByteArray("\x00\x5A\x04\x01", 4) + QByteArray(29, '\0');
    EXPECT_EQ(f.readAll(), expected);
}

TEST_F(HIDLinuxTransport, ReadableNodeDeliversWhatWasRead)
{
    const QString path = dir.filePath(QStringLiteral("hidraw2"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    ASSERT_EQ(transport.open(node(QStringLiteral("hidraw2"))), HIDTransport::Success);
    // Read-write, so that the pipe keeps a reader once the transport has closed its end.
    const int writer = ::open(QFile::encodeName(path).constData(), O_RDWR | O_NONBLOCK);
    ASSERT_GE(writer, 0);

    QSignalSpy reports(&transport, &HIDTransport::inputReport);
    const QByteArray sent("\x5A\x20\x05\x01\x33", 5);
    ASSERT_EQ(::write(writer, sent.constData(), sent.size()), sent.size());
    // Input arrives through the event loop, so the test has to let it run until the signal comes.
    ASSERT_TRUE(test::waitUntil([&] { return reports.count() == 1; }));
    // Five bytes were written and five must arrive, not padded to the size of a full report.
    EXPECT_EQ(reports.at(0).at(0).toByteArray(), sent);

    transport.close();
    ASSERT_EQ(::write(writer, sent.constData(), sent.size()), sent.size());
    QCoreApplication::processEvents();
    EXPECT_EQ(reports.count(), 1) << "nothing is read once closed";
    ::close(writer);
}

} // namespace

namespace {

TEST(HIDLinuxTransportStart, ReportsPresentDevicesOnlyOnALaterTurn)
{
    log::Silence silence;
    LinuxHIDTransport transport;
    QSignalSpy matched(&transport, &HIDTransport::deviceMatched);
    EXPECT_EQ(transport.start(), HIDTransport::Success);
    // The count must still be zero when start() returns. After the event loop has run it is not
    // checked, since it depends on what is plugged into the machine.
    EXPECT_EQ(matched.count(), 0);
    EXPECT_EQ(transport.start(), HIDTransport::Success) << "a second start is harmless";
    QCoreApplication::processEvents();
}

} // namespace
