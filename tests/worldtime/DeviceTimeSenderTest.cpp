/*
 * Runs the sender against a simulated HID device and checks which Cmd06 frames arrive, when, and
 * with what bytes. A test saves its cities, settles the storage session, then connects the device;
 * that order matters, since the manager is built on the saved file and the sender looks at the
 * storage state on connecting. From then on the virtual clock drives everything: a burst of five
 * sends after a connection, one send each hour, and sends after a change to the city list. Results
 * are read from the frames the device received and from the captured log.
 */
#include "worldtime/DeviceTimeSender.h"

#include "device/storage/CoordinatorFakes.h"
#include "device/storage/FakeSleepInhibitor.h"
#include "device/storage/QtPrinters.h"
#include "device/storage/StorageAccessCoordinator.h"
#include "support/Coro.h"
#include "support/SimulatedDeviceFixture.h"
#include "worldtime/CityDatabase.h"
#include "worldtime/CityDatabaseFixture.h"
#include "worldtime/WorldTimeManager.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSettings>

#include <gtest/gtest.h>

using namespace korvel;
using namespace korvel::test;
using namespace std::chrono_literals;

namespace {

using State = StorageAccessCoordinator::State;

// A city at 0, 0 with the same text for both names and a new id. Without a geonameId its code has
// to come from its name, not from the database.
WorldCity place(std::optional<qint64> geonameId, const char* english, const char* zone)
{
    return WorldCity { QUuid::createUuid(), geonameId, QString::fromUtf8(english), QString::fromUtf8(english), 0, 0,
        QString::fromUtf8(zone), false, false };
}

// Takes ints because values such as 0xA5 would be refused as narrowing in a list of signed chars.
QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray b;
    for (int v : values)
        b.append(char(v));
    return b;
}

// The 32-byte Cmd06 report for one city, field by field.
QByteArray frame(int number, int hours, int minutes, const QByteArray& location, const QByteArray& code,
    QList<int> dateTime, bool last)
{
    // Seven header bytes, 16 for the name, 3 for the code, 5 for date and time and 1 end mark make
    // 32. A negative hour is sent in two's complement: -3 becomes 0xFD.
    QByteArray f = bytes({ 0x5A, 0x20, 0x06, number, hours & 0xFF, minutes, 0 });
    // Padding with zero bytes and cutting to width keep the fields behind at their fixed offsets,
    // whatever the length of the texts.
    f += location.leftJustified(16, '\0', true) + code.leftJustified(3, '\0', true);
    // Five values: year without century, month, day, hour and minute, in the city's local time.
    for (int v : dateTime)
        f.append(char(v));
    // The end mark is set in the frame of the last city of a send and is 0 in the others.
    f.append(char(last ? 0xA5 : 0));
    return f;
}

QByteArray raw(const ReceivedHIDFrame& f)
{
    return QByteArray(reinterpret_cast<const char*>(f.raw.data()), 32);
}

// The sender between the HID link of the simulated device and a world-time model, wired as the
// dashboard wires it. The storage coordinator runs on test doubles so that each test sets its
// state; everything runs on the virtual clock.
class DeviceTimeSenderTest : public SimulatedDeviceFixture {
protected:
    // The start time is a parameter because the base class takes it on construction; a summer test
    // derives from this class to pass another date.
    explicit DeviceTimeSenderTest(QDateTime wallStart = QDateTime(QDate(2026, 1, 1), QTime(12, 0), Qt::UTC))
        : SimulatedDeviceFixture(wallStart)
    {
    }

    void SetUp() override
    {
        storage->attach(storageHid, storageVolume);
        storage->setWindowVisible(true);
        storageVolume.setDualMode(true);
    }

    void TearDown() override
    {
        // The sender goes first because it holds plain pointers to the manager, the HID manager
        // and the storage coordinator.
        sender.reset();
        manager.reset();
        hid.reset();
        transport.reset();
        device.reset();
        storage.reset();
        // A test that held the storage in acquiring may have left the lock call open. It is ended
        // with an error, and the events this raises are drained before the fakes are destroyed.
        storageHid.lock.answer(std::unexpected(StorageCommandError::notConnected()));
        VirtualClock::drainEvents();
    }

    // The saved cities the model starts with.
    void saveCities(const QList<WorldCity>& cities)
    {
        // Has to run before connectDevice(), which builds the manager on this file.
        QJsonArray array;
        for (const WorldCity& c : cities)
            array.append(*c.toJson());
        QSettings(settingsPath(), QSettings::IniFormat)
            .setValue(WorldTimeManager::defaultsKey, QJsonDocument(array).toJson(QJsonDocument::Compact));
    }

    // The storage session of a dual-mode device: granted (media page shown) or held in acquiring.
    void settleStorage(bool hold = false)
    {
        // The held reply must be queued before the device connects, as connecting is what starts
        // the storage session.
        if (hold)
            storageHid.lock.enterScript.push_back({ {}, 5ms, true });
        storage->setOnMediaPage(true);
        storageHid.connectDualMode();
        clock.advance(10ms);
        // A failed assertion leaves this helper but not the test that called it.
        ASSERT_EQ(storage->state(), hold ? State::acquiring : State::granted);
    }

    // Plugs the device in and waits for its post-pairing sequence; the sender is told of the
    // connection as the dashboard would tell it.
    void connectDevice()
    {
        makeDevice(QString());
        connectHID();
        // The pairing sequence runs before the sender exists, so its frames and its delays stay
        // out of the results. Frames received until here are cleared for the same reason.
        ASSERT_TRUE(clock.advanceUntil([&] { return hid->postPairingDone(); }, 5s));
        device->clearReceivedFrames();

        WorldTimeManager::Services services;
        services.database = &db;
        services.settings = [path = settingsPath()] { return std::make_unique<QSettings>(path, QSettings::IniFormat); };
        services.computerTimeZone = [] { return QByteArray("Asia/Tokyo"); };
        manager = std::make_unique<WorldTimeManager>(services);
        sender = std::make_unique<DeviceTimeSender>();
        sender->hid = hid.get();
        sender->worldTime = manager.get();
        sender->storage = storage.get();
        sender->database = &db;
        sender->computerTimeZone = [] { return QByteArray("Asia/Tokyo"); };
        // The sender is the context object, so both connections end with it. They miss the
        // connection already made, which is why deviceConnected() is called by hand below.
        QObject::connect(hid.get(), &HIDDeviceManager::isConnectedChanged, sender.get(), [this] {
            if (hid->isConnected())
                sender->deviceConnected();
            else
                sender->deviceDisconnected();
        });
        QObject::connect(
            manager.get(), &WorldTimeManager::citiesChanged, sender.get(), &DeviceTimeSender::citiesDidChange);
        capture.clear();
        // Taken right before the sender hears of the connection. The virtual clock does not move
        // in between, so all send times count from that moment.
        connectedAt = clock.now();
        sender->deviceConnected();
    }

    QStringList worldTimeLines() const { return capture.lines().filter(QStringLiteral("[WorldTime]")); }
    QList<ReceivedHIDFrame> packets() const { return device->receivedFrames(0x06); }
    // When each send's first packet arrived, counted from the connection.
    QList<Nanos> sendTimes() const
    {
        QList<Nanos> times;
        for (const ReceivedHIDFrame& f : packets()) {
            // Byte 3 is the number of the city within a send, and 1 marks its first frame. A send
            // of several cities therefore gives one time.
            if (f.raw[3] == 1)
                times.append(f.at - connectedAt);
        }
        return times;
    }
    QString settingsPath() const { return settingsDir.filePath(QStringLiteral("settings.ini")); }

    log::Capture capture;
    QTemporaryDir settingsDir;
    // The code NYC is stored under this id, so it can be told from NWY, which the name alone would
    // give.
    CityDatabaseFile file { { QStringLiteral("INSERT INTO cities VALUES (5128581, 'New York City', 'US', 'New York', "
                                             "40.71, -74.01, 'America/New_York', 8000000)"),
        QStringLiteral("INSERT INTO city_codes VALUES (5128581, 'NYC')") } };
    CityDatabase db { file.path() };
    FakeSleepInhibitor inhibitor;
    DeviceWriteGate gate { inhibitor };
    FakeHIDLink storageHid;
    FakeVolumeLink storageVolume;
    FakeFlusher flusher;
    FakePowerMonitor power;
    // Works on references to the gate, the inhibitor, the power monitor and the flusher, so it is
    // declared after them and destroyed before them.
    std::unique_ptr<StorageAccessCoordinator> storage = std::make_unique<StorageAccessCoordinator>(
        StorageAccessCoordinator::Services { gate, inhibitor, power, flusher });

    std::unique_ptr<WorldTimeManager> manager;
    std::unique_ptr<DeviceTimeSender> sender;
    Nanos connectedAt { 0 };
};

// The sends of one city: two seconds of waiting, 200 ms until the first frame, then 100 ms from
// send to send.
const QList<Nanos> burst { 2200ms, 2300ms, 2400ms, 2500ms, 2600ms };

QStringList sendLines(int sends, int cities)
{
    QStringList lines;
    // Sends are numbered from 1, so sendLines(5, 1) runs from "send 1/5, 1 cities" to "send 5/5, 1
    // cities".
    for (int n = 1; n <= sends; ++n)
        lines.append(QStringLiteral("[WorldTime] Cmd06 send %1/%2, %3 cities").arg(n).arg(sends).arg(cities));
    return lines;
}

} // namespace

TEST_F(DeviceTimeSenderTest, ASettledConnectionSendsFiveTimesAfterTwoSeconds)
{
    saveCities({ place(std::nullopt, "Paris", "Europe/Paris") });
    settleStorage();
    connectDevice();
    // One millisecond before the first frame is due.
    clock.advance(2199ms);
    EXPECT_TRUE(packets().isEmpty());
    // Brings the time since the connection to one millisecond short of an hour, so nothing but the
    // burst can have been sent.
    clock.advance(1h - 2199ms - 1ms);
    EXPECT_EQ(sendTimes(), burst);
    EXPECT_EQ(worldTimeLines(), sendLines(5, 1)) << "no waiting lines";
    EXPECT_FALSE(sender->isBurstPending());
    EXPECT_EQ(capture.count(QStringLiteral("[Simulator] world time (1): Paris +1:00 PRS 26-01-01 13:00")), 5);

    // The hourly send.
    capture.clear();
    // The millisecond completes the hour, and the first frame follows 200 ms later, as in a burst.
    clock.advance(1ms + 200ms);
    EXPECT_EQ(worldTimeLines(), sendLines(1, 1));
    EXPECT_EQ(sendTimes().last(), 1h + 200ms);
}

namespace {

struct ConnectSequence {
    const char* name;
    // Counted from the connection, like firstSend.
    std::optional<Nanos> grantAfter; // none: the storage stays acquiring
    QStringList lines;
    Nanos firstSend;
};

// Names the case in test listings.
void PrintTo(const ConnectSequence& c, std::ostream* os)
{
    *os << c.name;
}

class UnsettledConnectSequence : public DeviceTimeSenderTest, public ::testing::WithParamInterface<ConnectSequence> { };

} // namespace

TEST_P(UnsettledConnectSequence, HoldsTheSendsAtMostTenSeconds)
{
    const ConnectSequence& c = GetParam();
    // No cities are saved here, so the one city in the expected lines is the default that the
    // manager chose itself.
    settleStorage(true);
    connectDevice();
    if (c.grantAfter) {
        clock.advance(*c.grantAfter);
        storageHid.lock.answer({});
    }
    // Long enough for the limit of ten seconds and the whole burst: with the last frame at 10.6 s
    // at the latest, nothing is cut off.
    clock.advance(20s);
    // The first two lines are the start of the wait and the way it ended; from the third on there
    // must be exactly the five sends.
    EXPECT_EQ(worldTimeLines().mid(0, 2), c.lines);
    EXPECT_EQ(worldTimeLines().mid(2), sendLines(5, 1));
    ASSERT_FALSE(sendTimes().isEmpty());
    EXPECT_EQ(sendTimes().front(), c.firstSend);
}

// A grant after one second does not delay the sends, because the two seconds of a settled
// connection are still running: the first frame comes at 2200 ms. Without a grant the limit of 10
// s applies, plus the usual 200 ms. The names also serve as test names, so they hold letters
// alone.
INSTANTIATE_TEST_SUITE_P(DeviceTimeSender, UnsettledConnectSequence,
    ::testing::Values(
        ConnectSequence { "StorageStillAcquiring", std::nullopt,
            { "[WorldTime] Cmd06 waiting for Cmd07 / 02 / 0A",
                "[WorldTime] connect sequence not done after 10 s (postPairingDone=true, storage=acquiring) — sending "
                "Cmd06 anyway" },
            10200ms },
        ConnectSequence { "StorageGrantedAfterOneSecond", 1s,
            { "[WorldTime] Cmd06 waiting for Cmd07 / 02 / 0A", "[WorldTime] connect sequence done — sending Cmd06" },
            2200ms }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DeviceTimeSenderTest, AChangeRestartsTheSendAndKeepsTheBurstUntilItIsDone)
{
    saveCities({ place(std::nullopt, "Paris", "Europe/Paris") });
    settleStorage();
    connectDevice();

    // Before the burst: it starts over, still as a burst, with both cities.
    clock.advance(1s);
    // The change comes one second into the wait and does not lengthen it: the first frame is still
    // due at 2200 ms.
    ASSERT_TRUE(manager->addCity(place(std::nullopt, "Tokyo", "Asia/Tokyo")));
    clock.advance(5s);
    // Two packets 50 ms apart, then 0.1 s to the next send.
    EXPECT_EQ(sendTimes(), (QList<Nanos> { 2200ms, 2350ms, 2500ms, 2650ms, 2800ms }));
    EXPECT_EQ(worldTimeLines().filter(QStringLiteral("Cmd06")), sendLines(5, 2));

    // During a burst: the running one stops after its current send and a whole burst follows.
    device->clearReceivedFrames();
    // Old frames and lines are dropped and the connection time is taken anew, so that the second
    // burst is measured by itself.
    capture.clear();
    sender->deviceConnected();
    connectedAt = clock.now();
    // The second send of the burst starts at exactly this moment.
    clock.advance(2350ms);
    ASSERT_TRUE(manager->addCity(place(std::nullopt, "Lima", "America/Lima")));
    clock.advance(5s);
    // The change at 2350 ms leads to a new burst 200 ms later, at 2550 ms. With three cities a
    // send takes two gaps of 50 ms, and 100 ms more pass before the next, so the steps are now 200
    // ms. Two old sends and five new ones make seven.
    EXPECT_EQ(sendTimes(), (QList<Nanos> { 2200ms, 2350ms, 2550ms, 2750ms, 2950ms, 3150ms, 3350ms }));
    EXPECT_EQ(worldTimeLines().filter(QStringLiteral("Cmd06")), sendLines(5, 2).mid(0, 2) + sendLines(5, 3));

    // Long after: one send.
    capture.clear();
    // The burst is over by now, so the change is sent once, with all four cities.
    ASSERT_TRUE(manager->addCity(place(std::nullopt, "Oslo", "Europe/Oslo")));
    clock.advance(1s);
    EXPECT_EQ(worldTimeLines().filter(QStringLiteral("Cmd06")), sendLines(1, 4));
}

TEST_F(DeviceTimeSenderTest, NothingIsSentAfterADisconnectOrDuringAFirmwareOperation)
{
    saveCities({ place(std::nullopt, "Paris", "Europe/Paris") });
    settleStorage();
    connectDevice();
    clock.advance(1s);
    device->unplug();
    // Passes both the time of the burst and the hourly send, neither of which may happen without a
    // device.
    clock.advance(1h + 1s);
    EXPECT_TRUE(packets().isEmpty());
    EXPECT_TRUE(worldTimeLines().isEmpty()) << "no message either";
    EXPECT_EQ(sender->connectedAt(), std::nullopt);

    device->plugIn();
    // This time the connected signal reaches the sender through the wiring in connectDevice(), so
    // deviceConnected() is not called by hand.
    ASSERT_TRUE(clock.advanceUntil([&] { return hid->isConnected(); }, 5s));
    connectedAt = clock.now();
    clock.advance(10s);
    EXPECT_EQ(sendTimes().size(), 5) << "a new connection sends again";

    // The clock then runs over the next hourly send while the operation is open; the count stays
    // at five and the log gives the reason.
    auto begin = start(storage->beginFirmwareOperation());
    clock.advance(1h);
    ASSERT_TRUE(begin.done());
    EXPECT_EQ(sendTimes().size(), 5);
    EXPECT_TRUE(capture.contains(QStringLiteral("[WorldTime] hourly Cmd06 skipped — recovery in progress")));
    storage->endFirmwareOperation(true, false);
    // The skipped send is not made up for: one hour adds one send, not two.
    clock.advance(1h);
    EXPECT_EQ(sendTimes().size(), 6) << "the next hour sends again";
}

TEST_F(DeviceTimeSenderTest, FramesCarryEachCitysOffsetLocalTimeAndCode)
{
    saveCities({ place(std::nullopt, "St. John's", "America/St_Johns"),
        place(std::nullopt, "Kathmandu", "Asia/Kathmandu"), place(std::nullopt, "Olympus Mons", "Mars/Olympus"),
        place(5128581, "New York City", "America/New_York"), place(std::nullopt, "New York", "America/New_York"),
        place(std::nullopt, "Thành phố Hồ Chí Minh", "Asia/Ho_Chi_Minh"), place(std::nullopt, "Seventh", "UTC") });
    settleStorage();
    connectDevice();
    // The sixth frame arrives at 2450 ms and the second send would start at 2550 ms, so one
    // complete send is in.
    clock.advance(2200ms + 5 * 50ms);
    const auto received = packets();
    ASSERT_EQ(received.size(), 6) << "the seventh city is never sent";
    // At noon UTC, St. John's is at 8:30: the hour carries the sign and the minutes stay positive,
    // so -3:30 is -3 and 30. The cut name takes 14 bytes; its next letter needs three and would
    // end at 17, so two zero bytes fill the field. The sixth frame carries the end mark, although
    // a seventh city is saved.
    const QList<QByteArray> expected {
        frame(1, -3, 30, "St. John's", "STJ", { 26, 1, 1, 8, 30 }, false),
        frame(2, 5, 45, "Kathmandu", "KTH", { 26, 1, 1, 17, 45 }, false),
        // An unknown zone: the computer's.
        frame(3, 9, 0, "Olympus Mons", "OLY", { 26, 1, 1, 21, 0 }, false),
        frame(4, -5, 0, "New York City", "NYC", { 26, 1, 1, 7, 0 }, false),
        frame(5, -5, 0, "New York", "NWY", { 26, 1, 1, 7, 0 }, false),
        // Cut after the last whole character within 16 bytes.
        frame(6, 7, 0, "Th\xc3\xa0nh ph\xe1\xbb\x91 H", "THN", { 26, 1, 1, 19, 0 }, true),
    };
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(raw(received[i]).toHex(' ').toStdString(), expected[i].toHex(' ').toStdString()) << i;
}

namespace {

// The same fixture, started at noon UTC on a July day, when Paris is two hours ahead instead of
// one.
class DeviceTimeSenderInJuly : public DeviceTimeSenderTest {
protected:
    DeviceTimeSenderInJuly()
        : DeviceTimeSenderTest(QDateTime(QDate(2026, 7, 1), QTime(12, 0), Qt::UTC))
    {
    }
};

} // namespace

TEST_F(DeviceTimeSenderInJuly, SummerTimeCountsInTheOffset)
{
    saveCities({ place(std::nullopt, "Paris", "Europe/Paris") });
    settleStorage();
    connectDevice();
    clock.advance(2200ms);
    // With one city, a single frame is in at 2200 ms, and it is both the first and the last of its
    // send.
    ASSERT_EQ(packets().size(), 1);
    EXPECT_EQ(raw(packets()[0]).toHex(' ').toStdString(),
        frame(1, 2, 0, "Paris", "PRS", { 26, 7, 1, 14, 0 }, true).toHex(' ').toStdString());
}
