/*
 * Checks when DeviceSyncManager sends a device report, what the report holds and what is stored
 * afterwards. A simulated device feeds the HID and USB managers, the report manager reads them and
 * posts through the uploader, and the tests look at the server's request log, QSettings and the
 * captured log lines. Delays pass only when the virtual clock is advanced, while the server's
 * answers have to be waited for. Request log and capture gather entries until cleared, so a test
 * with several rounds clears them before it counts again.
 */
#include "support/IsolatedSettings.h"
#include "support/LocalMakerServer.h"
#include "support/MemorySecretStore.h"
#include "support/SimulatedDeviceFixture.h"

#include "account/DeviceInfoUploader.h"
#include "account/DeviceSyncManager.h"
#include "account/SessionTokenStore.h"
#include "core/ReplySlot.h"
#include "net/AppNotifications.h"
#include "net/ServerConnection.h"

#include <QCoreApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThreadPool>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace korvel::test {
namespace {

const QString uploadPath = QStringLiteral("/api/devices/upload/");

// The report manager against the local maker server, with a simulated device whose managers the
// dashboard would hand over, a keyring in memory and settings of the test's own.
class DeviceSyncTest : public SimulatedDeviceFixture {
public:
    // Noon on a fixed day keeps the small clock steps of a test well away from midnight, which
    // matters where calendar days are counted.
    DeviceSyncTest()
        : SimulatedDeviceFixture(QDateTime(QDate(2026, 6, 15), QTime(12, 0), Qt::LocalTime))
    {
    }

    // Leaves the report manager with a token and an uploader but no device managers;
    // connectDevice() adds those, so a test can also see what happens before.
    void SetUp() override
    {
        // The version goes into the report and, after a success, into the settings, so the tests
        // need a known one.
        QCoreApplication::setApplicationVersion(QStringLiteral("1.0.0"));
        keychain.entries.insert(QLatin1StringView(SessionTokenStore::keychainKey), validToken());
        sync.tokens = &tokens;
        sync.uploader = &uploader;
    }

    // The report manager holds plain pointers taken from hid and usb. They are cleared before the
    // device is released, so none is left pointing at a manager that has gone.
    void TearDown() override
    {
        sync.hidManager = nullptr;
        sync.usbManager = nullptr;
        releaseDevice();
    }

    // Opens a real session on the server for a new account. The address is fixed, which works
    // because each test has a server of its own and calls this once.
    QString validToken()
    {
        const auto account = server->accounts().create("sync@example.com", "password-1", "", "");
        return QString::fromStdString(server->accounts().openSession(account->id));
    }

    // A device plugged in, paired and its volume seen; its managers go to the report manager.
    void connectDevice()
    {
        makeDevice(volume.filePath(QStringLiteral("volume"))).setCapacity(8'000'000'000);
        connectHID();
        trackVolume();
        // A failed ASSERT leaves only this method, not the calling test; the report manager then
        // still has no device managers.
        ASSERT_TRUE(waitForPairing());
        ASSERT_TRUE(waitForScan([&] { return usb->mountPath().has_value() && usb->volumeTotal() > 0; }));
        // Handed over last, when pairing is done and the volume has a size, so that the first
        // report can already carry the device's figures.
        sync.hidManager = hid.get();
        sync.usbManager = usb.get();
    }

    // Moves the clock in quarters of the poll interval, 40 at most, so the condition has ten
    // intervals to come true. It is checked before each step: if it already holds, the clock stays
    // where it is.
    bool waitForScan(const std::function<bool()>& seen)
    {
        for (int i = 0; i < 40 && !seen(); ++i)
            step(USBDeviceManager::pollInterval / 4);
        return seen();
    }

    // The uploads since the request log was last cleared, in the log's order. Requests to other
    // paths are left out, and uploads the server refused are counted too.
    std::vector<maker::LoggedRequest> uploads()
    {
        std::vector<maker::LoggedRequest> found;
        for (const auto& request : server->requestLog().requests()) {
            if (QString::fromStdString(request.path) == uploadPath)
                found.push_back(request);
        }
        return found;
    }
    // Lets a scheduled report start and waits for its answer to be recorded.
    void runReport(std::size_t expectedUploads = 1)
    {
        // Exactly one delay, counted from now: call this right after the last scheduleSync().
        clock.advance(DeviceSyncManager::scheduleDelay);
        // The request reaches the server's log before the report manager has dealt with the
        // answer. Waiting for the closing log line as well makes sure the settings can be checked
        // afterwards. A line left over from an earlier report would satisfy this too early, so
        // clear the capture between reports.
        ASSERT_TRUE(waitUntil([&] { return uploads().size() >= expectedUploads && reportEnded(); }));
    }
    // True for a success and for a failure alike, and it stays true until the capture is cleared.
    bool reportEnded() const
    {
        return capture.containsPart(QStringLiteral("[DeviceSync] synced"))
            || capture.containsPart(QStringLiteral("[DeviceSync] upload failed"));
    }
    // A missing upload or a body that isn't a JSON object gives an empty object, so the checks on
    // its fields fail without reading past the end.
    QJsonObject sentReport(std::size_t n = 0)
    {
        const auto sent = uploads();
        return n < sent.size() ? QJsonDocument::fromJson(QByteArray::fromStdString(sent[n].body)).object()
                               : QJsonObject();
    }
    static QVariant setting(const char* key) { return QSettings().value(QLatin1StringView(key)); }

    // The order matters: members are built from top to bottom and several take the ones above
    // them, as the connection takes the server's address and the uploader the connection. They are
    // destroyed in reverse, so the report manager goes before everything it points to.
    log::Capture capture;
    IsolatedSettings settings;
    LocalMakerServer server;
    QNetworkAccessManager network;
    ServerConnection connection { network, { server.baseAddress(), {} } };
    MemorySecretStore keychain;
    SessionTokenStore tokens { keychain };
    DeviceInfoUploader uploader { connection };
    DeviceSyncManager sync;
};

TEST_F(DeviceSyncTest, RequestsWithinHalfASecondMakeOneReport)
{
    connectDevice();
    sync.scheduleSync();
    // Each request comes 200 ms after the one before, within the half second, so it puts the
    // report off: asked for at 0, 200 and 400 ms, it goes half a second after the last.
    clock.advance(200ms);
    sync.scheduleSync();
    clock.advance(200ms);
    sync.scheduleSync();
    runReport();
    // Time for a second report to start, if one had been left scheduled; the pool and the event
    // queue are then emptied so it couldn't be missed by the count.
    clock.advance(2s);
    QThreadPool::globalInstance()->waitForDone();
    VirtualClock::drainEvents();
    EXPECT_EQ(uploads().size(), 1u);

    // The dashboard's first showing, on a first launch: both triggers fire, one report goes.
    server->requestLog().clear();
    capture.clear();
    // With no version and no date stored, both checks below find a reason to report.
    QSettings().clear();
    sync.syncIfAppVersionChanged();
    sync.syncIfOverdue();
    runReport();
    clock.advance(2s);
    VirtualClock::drainEvents();
    EXPECT_EQ(uploads().size(), 1u);
}

TEST_F(DeviceSyncTest, NothingIsSentWithoutASessionTokenOrBeforeTheDevicesAreHandedOver)
{
    sync.scheduleSync(); // no device managers yet
    clock.advance(1s);
    connectDevice();
    // First the keyring has no entry at all, further down it has an empty one: both count as
    // having no token.
    keychain.entries.clear();
    sync.scheduleSync();
    clock.advance(1s);
    keychain.entries.insert(QLatin1StringView(SessionTokenStore::keychainKey), QString());
    sync.scheduleSync();
    clock.advance(1s);
    QCoreApplication::processEvents();
    EXPECT_TRUE(server->requestLog().requests().empty());
    // The capture is never cleared in this test, so this covers all three attempts: they end
    // without even a log line.
    EXPECT_TRUE(capture.lines().filter(QStringLiteral("[DeviceSync]")).isEmpty());
}

TEST_F(DeviceSyncTest, TheReportCarriesWhatIsKnownAndLeavesOutWhatIsNot)
{
    const ReportedCity tokyo { .geonameId = 1850147,
        .localName = QStringLiteral("東京"),
        .englishName = QStringLiteral("Tokyo"),
        .timezoneIdentifier = QStringLiteral("Asia/Tokyo") };
    const ReportedCity custom { .localName = QStringLiteral("Base camp"),
        .englishName = QStringLiteral("Base camp"),
        .timezoneIdentifier = QStringLiteral("Asia/Kathmandu"),
        .isCurrentLocation = true };
    // arrange changes the fixture before the report is scheduled; check gets the whole report and,
    // for convenience, the configurations object inside it.
    struct Case {
        const char* name;
        std::function<void(DeviceSyncTest&)> arrange;
        std::function<void(const QJsonObject& report, const QJsonObject& configurations)> check;
    };
    const Case cases[] = {
        { "a city without an id is sent with a null id, and the computer's city as location",
            [&](DeviceSyncTest& t) {
                t.sync.cities = { tokyo, custom };
                t.sync.computerCityProvider
                    = []() -> QCoro::Task<std::optional<QString>> { co_return QStringLiteral("Kathmandu"); };
            },
            [](const QJsonObject& report, const QJsonObject& configurations) {
                const QJsonArray cities = configurations.value(QStringLiteral("world_time_cities")).toArray();
                ASSERT_EQ(cities.size(), 2);
                EXPECT_EQ(cities[0].toObject(),
                    (QJsonObject { { "geoname_id", 1850147 }, { "local_name", QStringLiteral("東京") },
                        { "english_name", "Tokyo" }, { "timezone", "Asia/Tokyo" }, { "is_current_location", false } }));
                // isNull() is false for a key that isn't there, so this shows that the id is sent,
                // as null.
                EXPECT_TRUE(cities[1].toObject().value(QStringLiteral("geoname_id")).isNull());
                EXPECT_TRUE(cities[1].toObject().value(QStringLiteral("is_current_location")).toBool());
                EXPECT_EQ(report.value(QStringLiteral("location")).toString(), QStringLiteral("Kathmandu"));
                EXPECT_EQ(report.value(QStringLiteral("sn")).toString(), SimulatedDevice::DefaultSerialNumber);
                EXPECT_EQ(report.value(QStringLiteral("device_name")).toString(), QStringLiteral("QRT4410"));
                EXPECT_EQ(report.value(QStringLiteral("computer_type")).toString(), QStringLiteral("linux"));
                EXPECT_EQ(report.value(QStringLiteral("computer_os")).toString(), computerOsText());
                EXPECT_EQ(configurations.value(QStringLiteral("app_version")).toString(), QStringLiteral("1.0.0"));
                EXPECT_EQ(configurations.value(QStringLiteral("device_firmware_version")).toString(),
                    SimulatedDevice::DefaultFirmwareVersion);
                EXPECT_EQ(configurations.value(QStringLiteral("storage_total_bytes")).toInteger(), 8'000'000'000);
                EXPECT_GE(configurations.value(QStringLiteral("storage_used_bytes")).toInteger(), 0);
            } },
        { "an empty city list, no serial number and a provider without a city",
            [](DeviceSyncTest& t) {
                // Set before the device is unplugged and plugged in again, so that the new pairing
                // finds no serial number.
                t.device->setSerialNumber(std::nullopt);
                t.device->unplug();
                t.step(1s);
                t.device->plugIn();
                t.waitForPairing();
                t.sync.computerCityProvider = []() -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; };
            },
            [](const QJsonObject& report, const QJsonObject& configurations) {
                // A missing key would not equal an empty array: the list is sent even when it has
                // no cities.
                EXPECT_EQ(configurations.value(QStringLiteral("world_time_cities")), QJsonArray());
                EXPECT_FALSE(report.contains(QStringLiteral("sn")));
                EXPECT_FALSE(report.contains(QStringLiteral("location")));
            } },
        { "stored figures and firmware are sent while the device is away",
            [](DeviceSyncTest& t) {
                // The figures are stored as text, so this case also covers reading numbers back
                // from text.
                QSettings().setValue(DeviceSyncManager::lastStorageTotalKey, QStringLiteral("64000"));
                QSettings().setValue(DeviceSyncManager::lastStorageUsedKey, QStringLiteral("1000"));
                QSettings().setValue(DeviceSyncManager::lastFirmwareVersionKey, QStringLiteral("2.9.1"));
                t.device->unplug();
                // Both links must have noticed the unplugging, or the report could still carry the
                // live volume's figures in place of the stored ones.
                t.waitForScan([&t] { return !t.usb->mountPath() && !t.hid->isConnected(); });
            },
            [](const QJsonObject& report, const QJsonObject& configurations) {
                EXPECT_EQ(configurations.value(QStringLiteral("storage_total_bytes")).toInteger(), 64000);
                EXPECT_EQ(configurations.value(QStringLiteral("storage_used_bytes")).toInteger(), 1000);
                // The version the device reported before it went is kept by the HID link.
                EXPECT_EQ(configurations.value(QStringLiteral("device_firmware_version")).toString(),
                    SimulatedDevice::DefaultFirmwareVersion);
                EXPECT_FALSE(report.contains(QStringLiteral("sn")));
            } },
        { "a volume whose capacity reads 0 stores nothing, and nothing stored sends no figures",
            [](DeviceSyncTest& t) {
                // Text that can't be read as a number counts as nothing stored, so there is no
                // total to fall back on.
                QSettings().setValue(DeviceSyncManager::lastStorageTotalKey, QStringLiteral("not a number"));
                // Keep this case last: the device stays plugged in, so the loop's repair step,
                // which would restore the capacity, is skipped.
                t.device->setCapacity(0);
                t.waitForScan([&t] { return t.usb->volumeTotal() == 0; });
            },
            [](const QJsonObject&, const QJsonObject& configurations) {
                EXPECT_FALSE(configurations.contains(QStringLiteral("storage_total_bytes")));
                EXPECT_FALSE(configurations.contains(QStringLiteral("storage_used_bytes")));
                EXPECT_FALSE(QSettings().contains(DeviceSyncManager::lastStorageUsedKey));
            } },
    };
    connectDevice();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared before arrange runs, because a case may store figures of its own and an earlier
        // successful report may have left some behind.
        QSettings().clear();
        server->requestLog().clear();
        capture.clear();
        sync.cities.clear();
        sync.computerCityProvider = {};
        c.arrange(*this);
        sync.scheduleSync();
        runReport();
        const QJsonObject report = sentReport();
        c.check(report, report.value(QStringLiteral("configurations")).toObject());
        // Brings the device back for the next case when one has left it away, as the third does.
        // Serial number and capacity are set before it is plugged in, and pairing gets up to 50
        // steps of 100 ms.
        if (!device->isPluggedIn() || !hid->isConnected()) {
            device->setSerialNumber(SimulatedDevice::DefaultSerialNumber);
            device->setCapacity(8'000'000'000);
            device->plugIn();
            for (int i = 0; i < 50 && !hid->postPairingDone(); ++i)
                step(100ms);
            waitForScan([&] { return usb->mountPath().has_value() && usb->volumeTotal() > 0; });
        }
    }
}

TEST_F(DeviceSyncTest, OnlyASuccessfulAnswerMovesTheVersionAndDateOn)
{
    struct Case {
        int status;
        bool stored;
    };
    const Case cases[] = { { 204, true }, { 200, true }, { 401, false }, { 426, false }, { 500, false } };
    connectDevice();
    // Counts over the whole loop: of the five answers only 426 asks for an upgrade, hence the
    // single signal expected after it.
    QSignalSpy upgrades(&AppNotifications::instance(), &AppNotifications::appUpgradeRequired);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        QSettings().clear();
        capture.clear();
        server->requestLog().clear();
        // Replaces the server's own answer for the upload path; the scripts are cleared after the
        // loop.
        server->knobs().script(uploadPath.toStdString(), { c.status, R"({"detail":"No."})", "application/json", 0 });
        sync.scheduleSync();
        runReport();
        // The settings were emptied at the start of the round, so after a failure the version
        // reads as an empty string and the date as none.
        EXPECT_EQ(
            setting(DeviceSyncManager::lastAppVersionKey).toString(), c.stored ? QStringLiteral("1.0.0") : QString());
        // An exact comparison works because the stored date comes from the virtual clock, not the
        // computer's.
        EXPECT_EQ(DeviceSyncManager::storedDate(setting(DeviceSyncManager::lastSyncDateKey)),
            c.stored ? std::optional(clock.wallNow()) : std::nullopt);
        EXPECT_TRUE(capture.contains(QStringLiteral("[DeviceSync] ")
            + (c.stored ? QStringLiteral("synced — QRT4410")
                        : QStringLiteral("upload failed: The server returned a bad response."))));
        EXPECT_TRUE(capture.containsPart(QStringLiteral("[DeviceAPI] upload → HTTP %1: ").arg(c.status)))
            << capture.lines().join(QLatin1Char('\n')).toStdString();
    }
    server->knobs().clear();
    VirtualClock::drainEvents();
    EXPECT_EQ(upgrades.count(), 1);

    // The version it sent is the version on record: the next check schedules nothing.
    server->requestLog().clear();
    // Stored by hand, since the last round ended in a failure and left no version.
    QSettings().setValue(DeviceSyncManager::lastAppVersionKey, QStringLiteral("1.0.0"));
    sync.syncIfAppVersionChanged();
    clock.advance(1s);
    EXPECT_TRUE(server->requestLog().requests().empty());
}

TEST_F(DeviceSyncTest, AReportIsOverdueAfterMoreThan29CalendarDays)
{
    connectDevice();
    struct Case {
        QDateTime last;
        bool due;
    };
    // With today at 15 June, 29 days back is 17 May and 30 days back is 16 May. At 23:59 on 16 May
    // only about 29 and a half days have passed, yet the report is due: dates are compared, not
    // hours.
    const QDateTime now = clock.wallNow();
    const Case cases[] = {
        // Late in the evening 29 days back is still 29 calendar days.
        { QDateTime(now.date().addDays(-29), QTime(23, 59), Qt::LocalTime), false },
        { QDateTime(now.date().addDays(-30), QTime(23, 59), Qt::LocalTime), true },
        { QDateTime(), true }, // none stored
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.last.toString(Qt::ISODate).toStdString());
        server->requestLog().clear();
        QSettings().clear();
        // An invalid date stands for a missing key, so nothing is written for it.
        if (c.last.isValid())
            QSettings().setValue(DeviceSyncManager::lastSyncDateKey, c.last);
        sync.syncIfOverdue();
        clock.advance(1s);
        if (c.due)
            ASSERT_TRUE(waitUntil([&] { return uploads().size() == 1; }));
        else
            EXPECT_TRUE(uploads().empty());
        clock.advance(1s);
        // A report that was sent must write its closing line before the capture is cleared, or the
        // line would turn up in the next round. When none is due, the wait ends at once.
        waitUntil([&] { return reportEnded() || !c.due; });
        capture.clear();
    }
    // The settings file keeps the date as text when written by hand.
    EXPECT_EQ(DeviceSyncManager::storedDate(QStringLiteral("2026-05-01T10:00:00.000")),
        QDateTime(QDate(2026, 5, 1), QTime(10, 0)));
    EXPECT_EQ(DeviceSyncManager::storedDate(QStringLiteral("yesterday")), std::nullopt);
    EXPECT_EQ(DeviceSyncManager::storedInteger(QStringLiteral("12")), 12);
    // A fraction is refused, not cut down to 12.
    EXPECT_EQ(DeviceSyncManager::storedInteger(QStringLiteral("12.5")), std::nullopt);
}

TEST_F(DeviceSyncTest, AReportCancelledWhileTheCityIsLookedUpSendsNothing)
{
    connectDevice();
    // Holds the lookup open: the provider waits on the slot until the test resolves it, which
    // leaves time to cancel the report in between.
    auto lookup = std::make_shared<ReplySlot<std::optional<QString>>>();
    int asked = 0;
    sync.computerCityProvider = [lookup, &asked]() -> QCoro::Task<std::optional<QString>> {
        ++asked;
        auto ticket = lookup->arm();
        co_return co_await ticket;
    };
    sync.scheduleSync();
    clock.advance(DeviceSyncManager::scheduleDelay);
    // Shows that the first report is past its delay and has asked for the city, so the next
    // request cancels it in the middle of its work.
    ASSERT_TRUE(waitUntil([&] { return asked == 1; }));
    sync.scheduleSync(); // cancels the first report while it waits for the city
    // The answer still arrives after the cancelling, and must not bring the first report back to
    // life.
    lookup->resolve(QStringLiteral("Oslo"));
    VirtualClock::drainEvents();
    QCoreApplication::processEvents();
    EXPECT_TRUE(uploads().empty());
    // The later report goes on with its own lookup.
    sync.computerCityProvider = {};
    // The clock hasn't been advanced since the second request, so its whole delay is still to come
    // and passes here. With no provider set, this report needs no city to go out.
    runReport();
    EXPECT_EQ(uploads().size(), 1u);
}

} // namespace
} // namespace korvel::test
