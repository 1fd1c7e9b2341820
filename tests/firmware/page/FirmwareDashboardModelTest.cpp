/*
 * Drives the firmware page through updates, checks for updates and a recovery, with a simulated
 * device on one side and the local maker server on the other. The network is real while the
 * device's waits and the download's retries run on a virtual clock, so each test picks the loop
 * that either holds the clock still or moves it on. The fixture records the running changes, the
 * progress reports and the log lines, and the tests compare these with the page's state. Most
 * update tests finish with expectRunEnded(), which demands that a run leaves no files and no
 * monitor behind.
 */
#include "firmware/run/DeviceUpdateFixture.h"

#include "firmware/page/FirmwareDashboardModel.h"

#include "firmware/AlwaysConnected.h"
#include "support/Coro.h"
#include "support/InProcessFileLocks.h"
#include "support/LocalMakerServer.h"
#include "support/MemorySecretStore.h"

#include "account/SessionTokenStore.h"
#include "core/Log.h"
#include "core/PrivateWorkFolder.h"
#include "core/VirtualClock.h"
#include "device/hid/HIDDeviceManager.h"
#include "device/sim/SimulatedDevice.h"
#include "device/sim/SimulatedHIDTransport.h"
#include "device/sim/SimulatedMountProbe.h"
#include "device/sim/SimulatedUSBScanBackend.h"
#include "device/sim/SimulatedVolumeBlocks.h"
#include "device/sim/SimulatedVolumeEraser.h"
#include "device/usb/USBDeviceManager.h"
#include "firmware/FirmwareAPIClient.h"
#include "firmware/FirmwareUpdateManager.h"
#include "firmware/FirmwareValidation.h"
#include "firmware/page/FirmwareViewText.h"
#include "firmware/testing/FirmwareFixtures.h"
#include "firmware/testing/LanguagePackFixtures.h"
#include "net/FileDownloader.h"
#include "net/ServerConnection.h"

#include <QDir>
#include <QDirIterator>
#include <QNetworkAccessManager>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <thread>

using namespace korvel;
using namespace std::chrono_literals;
using Kind = FirmwareUpdateState::Kind;
using Dialog = FirmwareDashboardModel::UpdateDialog;

namespace {

TEST(FirmwareViewTextTest, PercentHintTitleAndVersion)
{
    // The shown fraction is capped at 1, so 1.7 gives 1 and "100%". The percentage is cut off, not
    // rounded: 0.999 stays at "99%", so "100%" appears only once the work is complete.
    const struct {
        double progress;
        double fraction;
        const char* percent;
    } progress[]
        = { { 0, 0, "0%" }, { 0.5, 0.5, "50%" }, { 0.999, 0.999, "99%" }, { 1, 1, "100%" }, { 1.7, 1, "100%" } };
    for (const auto& c : progress) {
        EXPECT_DOUBLE_EQ(FirmwareViewText::shownFraction(c.progress), c.fraction) << c.progress;
        EXPECT_EQ(FirmwareViewText::percentText(c.progress), QString::fromLatin1(c.percent)) << c.progress;
    }
    // The second argument matters only when the first is true; with the first false there is no
    // hint either way.
    EXPECT_EQ(FirmwareViewText::errorHint(false, true), QString());
    EXPECT_EQ(FirmwareViewText::errorHint(false, false), QString());
    EXPECT_EQ(FirmwareViewText::errorHint(true, true), QStringLiteral("Please reconnect the device."));
    EXPECT_EQ(FirmwareViewText::errorHint(true, false), QStringLiteral("Press the device screen to exit"));
    EXPECT_EQ(FirmwareViewText::progressTitle({}), QStringLiteral("Firmware downloading..."));
    EXPECT_EQ(FirmwareViewText::progressTitle(QStringLiteral("Verifying firmware...")),
        QStringLiteral("Verifying firmware..."));
    EXPECT_EQ(
        FirmwareViewText::appVersionText(QStringLiteral("1.4.2"), QStringLiteral("37")), QStringLiteral("v1.4.2(37)"));
    EXPECT_EQ(FirmwareViewText::appVersionText(QStringLiteral("1.4.2"), {}), QStringLiteral("v1.4.2"));
    // A missing version is shown as a dash with the build still in brackets, whereas a missing
    // build, as in the line above, drops the brackets too.
    EXPECT_EQ(FirmwareViewText::appVersionText({}, QStringLiteral("37")), QStringLiteral("v—(37)"));
}

// The page over the simulated device, talking to the local maker server.
class FirmwareDashboardModelTest : public test::FirmwareServerFixture {
protected:
    // Builds the device from the inside out: the simulated device, the transport and managers over
    // it, and then the page. The recorders are connected last, when pairing is over, so the tests
    // see only what they cause themselves.
    void SetUp() override
    {
        ASSERT_TRUE(temp.isValid());
        device = std::make_unique<SimulatedDevice>(temp.filePath(QStringLiteral("volume")));
        device->setFirmwareVersion(QStringLiteral("3.0.0"));
        transport = std::make_unique<SimulatedHIDTransport>(device.get());
        hid = std::make_unique<HIDDeviceManager>(transport.get());
        usb = std::make_unique<USBDeviceManager>(std::make_shared<SimulatedUSBScanBackend>(device.get()),
            std::make_shared<SimulatedVolumeEraser>(device.get()));
        // The steps after pairing wait on the virtual clock, so time is moved in 100 ms steps
        // until they are done. After 50 steps, 5 seconds of virtual time, the loop gives up and
        // the assertion below fails.
        for (int i = 0; i < 50 && !hid->postPairingDone(); ++i)
            clock.advance(100ms);
        ASSERT_TRUE(hid->postPairingDone());
        ASSERT_TRUE(test::waitUntil([&] { return usb->isConnected(); }));

        page = std::make_unique<FirmwareDashboardModel>();
        page->setDevices(hid.get(), usb.get());
        page->setFirmwareUpdateManager(&manager);
        // Lets the simulated device read the version out of a firmware file by decrypting its
        // header with the test key. A header that can't be decrypted yields no version.
        device->otaKnobs().readEmbeddedVersion = [](const QByteArray& file) -> std::optional<QString> {
            const auto header = decryptFirmwareHeader(file, fixtures::testHeaderKey());
            return header ? std::optional(embeddedFirmwareVersion(*header)) : std::nullopt;
        };
        page->setServices({ &client, fixtures::testHeaderKey(), &folder, nullptr, simulatedMountProbe(device.get()),
            simulatedVolumeBlocks(device.get()),
            [](const QString&) -> std::expected<void, std::error_code> { return {}; }, nullptr });
        QObject::connect(
            &page->operation(), &FirmwareOperation::runningChanged, [this](bool running) { busy.push_back(running); });
        QObject::connect(page.get(), &FirmwareDashboardModel::progressChanged, [this] {
            // The signal carries no values, so fraction and phase are read from the page at the
            // moment it fires. A report without progress is stored as -1, which no real fraction
            // can be.
            const auto p = page->firmwareUpdateProgress();
            progress.push_back({ p ? *p : -1, page->firmwareUpdatePhase() });
        });
        // Drops what connecting and pairing have logged, so that tests which count lines or look
        // at the first one see only their own.
        lines.clear();
    }

    // Runs the event loop until done() holds; the network is real. The clock stands still, so that
    // no transfer's idle limit runs out while the real network answers; settle() runs what is due.
    bool runUntil(const std::function<bool()>& done)
    {
        // The 30 seconds are real time, unlike everything measured by clock. They only end a test
        // that hangs; the last call of done() decides the result, even when the limit has run out.
        QDeadlineTimer deadline(30000);
        while (!done() && !deadline.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            VirtualClock::drainEvents();
            // Advancing by zero runs what is already due without moving time on.
            clock.advance(0ms);
        }
        return done();
    }
    // Like runUntil(), but jumps the clock to the next timer whenever one is due within 10
    // seconds. With a timer due in 3 s the clock moves by 3 s at once; one due in 30 s is left
    // alone, so long limits don't expire just because the loop is waiting for the network.
    bool runUntilWithWaits(const std::function<bool()>& done)
    {
        QDeadlineTimer deadline(30000);
        while (!done() && !deadline.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            VirtualClock::drainEvents();
            const auto due = clock.nextDue();
            // done() is asked again because the events just handled may have met the condition,
            // and then the clock must not move any further.
            if (!done() && due && *due - clock.now() <= 10s)
                clock.advance(*due - clock.now());
        }
        return done();
    }
    // Runs an update until the page is no longer busy, whether it succeeded or failed. The caller
    // sets withWaits when the run depends on timers, such as the pauses between download attempts.
    void update(const FirmwareInfo& info, bool withWaits = false)
    {
        page->startFirmwareUpdate(info);
        const auto ended = [&] { return !page->isOperationInProgress(); };
        EXPECT_TRUE(withWaits ? runUntilWithWaits(ended) : runUntil(ended));
    }
    // The whole update: the network half with the clock standing still, then the device's half,
    // whose waits run on the clock.
    void updateThroughDevice(const FirmwareInfo& info)
    {
        page->startFirmwareUpdate(info);
        // The first wait also ends when the operation does, so an update that fails during its
        // downloads goes straight on to the caller's checks and doesn't sit out the 30 seconds.
        EXPECT_TRUE(runUntil([&] {
            return !page->isOperationInProgress()
                || page->firmwareUpdatePhase() == QStringLiteral("Switching to OTA mode...");
        }));
        EXPECT_TRUE(runUntilWithWaits([&] { return !page->isOperationInProgress(); }));
    }
    // Asks the server what it offers a device with this version. A failed lookup fails the test
    // but still returns an empty FirmwareInfo, so the caller goes on with id and version unset.
    FirmwareInfo offered(const QString& version)
    {
        auto info = test::finish(client.latestFirmware(version));
        EXPECT_TRUE(info.has_value());
        return info.value_or(FirmwareInfo {});
    }
    QStringList updateLines() const { return test::updateLinesIn(lines); }
    // An update to the offered firmware starts, and the server holds its download until released:
    // the download's path once the update has asked for it, none when it never did.
    std::optional<std::string> startUpdateHeldAtDownload(const FirmwareInfo& offer)
    {
        const std::string path = "/api/firmware/" + std::to_string(offer.id) + "/download/";
        // The hold has to be in place before the update starts, or the download could be answered
        // before the test gets to act. Whoever calls this releases the path later.
        server->knobs().hold(path);
        const std::size_t before = server->requestLog().size();
        page->startFirmwareUpdate(offer);
        if (!runUntil([&] { return server->requestLog().size() > before; }))
            return std::nullopt;
        return path;
    }
    QStringList workFiles() const
    {
        QStringList out;
        // runFolder() isn't const, so the cast is needed to call it from this const method.
        const auto run = const_cast<PrivateWorkFolder&>(folder).runFolder();
        if (!run)
            return out;
        // Hidden files and subfolders are included, so partial downloads and unpacked packs count
        // as leftovers too.
        QDirIterator it(*run, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            // The run folder's own lock stays for the process's life.
            if (file != *run + QStringLiteral("/.lock"))
                out << file;
        }
        return out;
    }
    // The end of every run: no files, no monitor, not busy.
    void expectRunEnded()
    {
        EXPECT_TRUE(workFiles().isEmpty()) << workFiles().join(u' ').toStdString();
        EXPECT_TRUE(!page->updateRun() || !page->updateRun()->isWatchingHIDDrops());
        // This has to be an assertion: back() on an empty vector is undefined, and a run that
        // never reported itself as running is a failure anyway.
        ASSERT_FALSE(busy.empty());
        EXPECT_FALSE(busy.back());
        EXPECT_FALSE(page->firmwareUpdateProgress().has_value());
    }

    // The order matters for destruction, which runs backwards: the page goes first, then the
    // managers, the transport and finally the device. Each of them was given plain pointers to
    // objects declared before it.
    std::unique_ptr<SimulatedDevice> device;
    std::unique_ptr<SimulatedHIDTransport> transport;
    std::unique_ptr<HIDDeviceManager> hid;
    std::unique_ptr<USBDeviceManager> usb;
    std::unique_ptr<FirmwareDashboardModel> page;
    std::vector<bool> busy;
    std::vector<std::pair<double, QString>> progress;
};

} // namespace

// Follows one successful update from the offer to the device's new version, and checks the order
// of its progress reports, its log lines and the single busy period.
TEST_F(FirmwareDashboardModelTest, UpdateRunsThroughTheDeviceAndEndsClean)
{
    auto& catalogue = server->catalogue();
    const qint64 id = catalogue.addFirmware(QStringLiteral("3.1.0"), 256 * 1024);
    catalogue.addLanguagePackV2(
        QStringLiteral("3.1.0"), QStringLiteral("2.4"), { { QStringLiteral("strings/en.json"), QByteArray("{}") } });
    const FirmwareInfo info = offered(QStringLiteral("3.0.0"));
    ASSERT_EQ(info.id, id);

    updateThroughDevice(info);
    EXPECT_EQ(page->firmwareUpdateState(), FirmwareUpdateState::of(Kind::dualModeSuccess, QStringLiteral("3.1.0")))
        << updateLines().join(u'\n').toStdString();
    EXPECT_EQ(hid->firmwareVersion(), QStringLiteral("3.1.0"));
    ASSERT_GE(progress.size(), 5u);
    EXPECT_EQ(progress.front(), std::make_pair(0.0, QString()));
    // Download fractions stay within 0...0.4, the language pack's within 0.45...0.65.
    std::vector<std::pair<double, QString>> steps;
    // How many reports come between the fixed points depends on how the data arrives, so those are
    // only checked against their upper bound and left out of steps. For the firmware that is
    // everything above 0, the final 0.4 included. For the pack it is what lies strictly between
    // 0.45 and 0.7: 0.5 passes, 0.68 would fail.
    for (const auto& p : progress) {
        if (p.second == QStringLiteral("Downloading firmware...") && p.first > 0)
            EXPECT_LE(p.first, 0.4);
        else if (p.second == QStringLiteral("Downloading language pack...") && p.first > 0.45 && p.first < 0.7)
            EXPECT_LE(p.first, 0.65);
        else
            steps.push_back(p);
    }
    // Fraction and phase change one at a time: a stage ends by raising the fraction under its old
    // text, and the next one begins with the new text at the same fraction. That is why 0.4 and
    // 0.45 each appear under two texts.
    const std::vector<std::pair<double, QString>> expected {
        { 0.0, QString() },
        { 0.0, QStringLiteral("Downloading firmware...") },
        { 0.4, QStringLiteral("Downloading firmware...") },
        { 0.4, QStringLiteral("Verifying firmware...") },
        { 0.45, QStringLiteral("Verifying firmware...") },
        { 0.45, QStringLiteral("Downloading language pack...") },
        { 0.7, QStringLiteral("Downloading language pack...") },
    };
    // The device's half follows the prepared files.
    const auto prepared = std::find(steps.begin(), steps.end(), expected.back());
    ASSERT_NE(prepared, steps.end());
    QStringList devicePhases;
    // Repeated reports of one phase are folded into a single entry, so only the sequence of phases
    // remains, however many reports each of them made.
    for (auto it = prepared + 1; it != steps.end(); ++it)
        if (devicePhases.isEmpty() || devicePhases.last() != it->second)
            devicePhases << it->second;
    EXPECT_EQ(devicePhases.first(), QStringLiteral("Switching to OTA mode..."));
    EXPECT_EQ(devicePhases.last(), QStringLiteral("Finishing update..."));
    // The iterator found above is still valid here because steps hasn't been changed since. What
    // stays is the network half, up to and including the 0.7 report.
    steps.erase(prepared + 1, steps.end());
    // The 0.4 of the download's end may come as its last report.
    std::erase_if(
        steps, [](const auto& p) { return p.first == 0.4 && p.second == QStringLiteral("Downloading firmware..."); });
    // The 0.4 row of the firmware download is taken out of the expected list as well, so that both
    // sides leave out the same report before they are compared.
    auto wanted = expected;
    std::erase_if(
        wanted, [](const auto& p) { return p.first == 0.4 && p.second == QStringLiteral("Downloading firmware..."); });
    EXPECT_EQ(steps, wanted);

    const QStringList logged = updateLines();
    ASSERT_FALSE(logged.isEmpty());
    EXPECT_EQ(
        logged.first(), QStringLiteral("start: device=3.0.0 → target=3.1.0 (fw id=%1, language pack V2)").arg(id));
    EXPECT_TRUE(logged.contains(QStringLiteral("firmware validated (checksum %1)").arg(*info.checksum)));
    EXPECT_TRUE(logged.contains(QStringLiteral("language pack ready (v2)")));
    // One true and one false: the page was busy exactly once and didn't flicker between the
    // network half and the device's half.
    EXPECT_EQ(busy, (std::vector<bool> { true, false }));
    expectRunEnded();
}

// The major version of the target decides the pack format: V1.9.0 takes V1, while V2.0.0 and 3.1,
// with or without the leading V, take V2. No pack is put into the catalogue, and only the start
// line is compared, not how the update ends.
TEST_F(FirmwareDashboardModelTest, StartLineNamesThePackFormat)
{
    for (const char* version : { "V1.9.0", "V2.0.0", "3.1" }) {
        const qint64 id = server->catalogue().addFirmware(QString::fromLatin1(version), 1024);
        lines.clear();
        update(FirmwareInfo { id, QString::fromLatin1(version), {}, {}, std::nullopt });
        const QString pack
            = QString::fromLatin1(version) == QStringLiteral("V1.9.0") ? QStringLiteral("V1") : QStringLiteral("V2");
        ASSERT_FALSE(updateLines().isEmpty());
        EXPECT_EQ(updateLines().first(),
            QStringLiteral("start: device=3.0.0 → target=%1 (fw id=%2, language pack %3)")
                .arg(QString::fromLatin1(version))
                .arg(id)
                .arg(pack));
        expectRunEnded();
    }
}

// Runs one update per row and checks the state, the text and the log lines it ends with. The rows
// follow the order of the update itself: download, firmware validation, pack lookup, pack
// validation and unpacking.
TEST_F(FirmwareDashboardModelTest, EveryFailureEndsInItsStateAndLines)
{
    using PackFault = maker::FirmwareCatalogue::PackFault;
    auto& catalogue = server->catalogue();
    const QString downloadText
        = QStringLiteral("Couldn't download the firmware. Check your internet connection and try again.");
    const QString packText
        = QStringLiteral("Couldn't download the language pack. Check your internet connection and try again.");
    struct Case {
        const char* name;
        // Called inside the loop, just before the row's update, so each row adds its firmware to a
        // catalogue that holds only what earlier rows have left there.
        std::function<FirmwareInfo()> arrange;
        Kind kind;
        QString text; // empty: not compared
        QStringList failureLines; // the lines from the first FAILED or checksum line on, prefixes
        bool withWaits = false; // the download's retries wait on the clock
    };
    const auto packFor = [&](const QString& version) {
        catalogue.addLanguagePackV2(version, QStringLiteral("1"), { { QStringLiteral("a.txt"), QByteArray("a") } });
    };
    // Served with 4096 bytes more than its lookup lists.
    const QByteArray listedZip = fixtures::packArchive({ { QStringLiteral("a.txt"), QByteArray("a") } });
    const Case cases[] = {
        { "download refused",
            [&] {
                // Each attempt is answered with 404. The row sets withWaits because the update
                // fails only after its retries, which would never come due with the clock standing
                // still.
                const qint64 id = catalogue.addFirmware(QStringLiteral("3.2.0"), 4096);
                server->knobs().script(
                    "/api/firmware/" + std::to_string(id) + "/download/", { 404, "{}", "application/json", 0 });
                return FirmwareInfo { id, QStringLiteral("3.2.0"), {}, {}, std::nullopt };
            },
            Kind::error, downloadText, { QStringLiteral("FAILED downloading firmware: ") }, true },
        { "checksum mismatch",
            [&] {
                // The info comes from a real lookup here because the comparison needs the checksum
                // the server lists; the other rows fill in the info by hand. Asking as 3.2.9 makes
                // the new 3.3.0 the offer.
                catalogue.addFirmware(QStringLiteral("3.3.0"), 4096);
                catalogue.corruptFirmwareFiles();
                return offered(QStringLiteral("3.2.9"));
            },
            Kind::validationFailed, QStringLiteral("Checksum mismatch: the file may be corrupted."),
            { QStringLiteral("checksum: server="), QStringLiteral("FAILED validating firmware: Checksum mismatch") } },
        { "version mismatch",
            [&] {
                // The file is built as 3.4.0 but announced as 3.4.1. Without a checksum in the
                // info, the version inside the file is what gives it away.
                const qint64 id = catalogue.addFirmware(QStringLiteral("3.4.0"), 4096);
                return FirmwareInfo { id, QStringLiteral("3.4.1"), {}, {}, std::nullopt };
            },
            Kind::validationFailed, QStringLiteral("Version mismatch: file contains '3.4.0', expected '3.4.1'."),
            { QStringLiteral("FAILED validating firmware: Version mismatch") } },
        { "too short",
            [&] {
                // At 40 bytes the file fails on its length. The info does carry a checksum, but no
                // checksum line is expected, so the length has to be checked before the sum is
                // compared.
                const qint64 id
                    = catalogue.addFirmwareFile(QStringLiteral("3.5.0"), QByteArray(40, 'x'), QStringLiteral("0x1"));
                return FirmwareInfo { id, QStringLiteral("3.5.0"), {}, {}, QStringLiteral("0x1") };
            },
            Kind::validationFailed, QStringLiteral("Invalid file: too short to be a valid firmware."),
            { QStringLiteral("FAILED validating firmware: Invalid file: too short") } },
        { "no checksum, broken header",
            [&] {
                // The same filler as in the row above, but 200 bytes long: enough to get past the
                // length check, so the failure comes from decrypting the header.
                const qint64 id
                    = catalogue.addFirmwareFile(QStringLiteral("3.6.0"), QByteArray(200, 'x'), std::nullopt);
                return FirmwareInfo { id, QStringLiteral("3.6.0"), {}, {}, std::nullopt };
            },
            Kind::validationFailed,
            QStringLiteral("Invalid file: header decryption failed — not a valid QRT4410 file."),
            { QStringLiteral("FAILED validating firmware: Invalid file: header") } },
        { "pack lookup",
            [&] {
                // The firmware is good but no pack exists for 3.7.0, so the lookup is what fails.
                // Its text isn't compared, only the kind and the log line.
                const qint64 id = catalogue.addFirmware(QStringLiteral("3.7.0"), 4096);
                return FirmwareInfo { id, QStringLiteral("3.7.0"), {}, {}, std::nullopt };
            },
            Kind::error, {}, { QStringLiteral("FAILED looking up language pack for 3.7.0: ") } },
        { "pack validation",
            [&] {
                const qint64 id = catalogue.addFirmware(QStringLiteral("3.8.0"), 4096);
                catalogue.addFaultyPack(QStringLiteral("3.8.0"), PackFault::wrongDigest);
                return FirmwareInfo { id, QStringLiteral("3.8.0"), {}, {}, std::nullopt };
            },
            Kind::validationFailed, QStringLiteral("Language pack checksum mismatch."),
            { QStringLiteral("FAILED validating language pack: ") } },
        { "pack longer than listed",
            [&] {
                // The pack's info describes listedZip while the server sends 4096 bytes more, so
                // the message must name the full served length as received and the listed one as
                // expected.
                const qint64 id = catalogue.addFirmware(QStringLiteral("3.8.1"), 4096);
                catalogue.addLanguagePackV2(QStringLiteral("3.8.1"),
                    fixtures::v2Info(0, QStringLiteral("1"), listedZip), listedZip + QByteArray(4096, 'x'));
                return FirmwareInfo { id, QStringLiteral("3.8.1"), {}, {}, std::nullopt };
            },
            Kind::validationFailed,
            QStringLiteral("Language pack size mismatch (got %1 bytes, expected %2).")
                .arg(listedZip.size() + 4096)
                .arg(listedZip.size()),
            { QStringLiteral("FAILED validating language pack: Language pack size mismatch") } },
        { "pack unpacking",
            [&] {
                // A pack that can't be unpacked ends as a plain error with the download text, not
                // as a failed validation; only the log line tells that preparing it went wrong.
                const qint64 id = catalogue.addFirmware(QStringLiteral("3.9.0"), 4096);
                catalogue.addFaultyPack(QStringLiteral("3.9.0"), PackFault::corruptZip);
                return FirmwareInfo { id, QStringLiteral("3.9.0"), {}, {}, std::nullopt };
            },
            Kind::error, packText, { QStringLiteral("FAILED preparing language pack: ") } },
    };
    // The 3.3.0 row gets a pack to go with its firmware. The other rows with bad firmware have
    // none, since they must fail before the pack is looked up.
    packFor(QStringLiteral("3.3.0"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FirmwareInfo info = c.arrange();
        // Cleared after arrange(), which may itself talk to the server, so that only the update's
        // own lines and busy changes are compared.
        lines.clear();
        busy.clear();
        update(info, c.withWaits);
        ASSERT_TRUE(page->firmwareUpdateState().has_value());
        EXPECT_EQ(page->firmwareUpdateState()->kind, c.kind);
        if (!c.text.isEmpty()) {
            EXPECT_EQ(page->firmwareUpdateState()->text, c.text);
        }
        QStringList logged = updateLines();
        // Skips the lines of the stages that went well. From the first failure or checksum line
        // on, the count must match exactly, so a failure that is logged twice, or followed by
        // further lines, is caught.
        while (!logged.isEmpty() && !logged.first().startsWith(QStringLiteral("FAILED"))
            && !logged.first().startsWith(QStringLiteral("checksum:")))
            logged.removeFirst();
        ASSERT_EQ(logged.size(), c.failureLines.size()) << logged.join(u'\n').toStdString();
        for (int i = 0; i < logged.size(); ++i)
            EXPECT_TRUE(logged[i].startsWith(c.failureLines[i])) << logged[i].toStdString();
        EXPECT_FALSE(page->showsHIDDropStop());
        expectRunEnded();
        // Closes this row's result before the next update starts from the same page.
        page->dismissUpdateDialog();
    }
}

// A firmware without a checksum is still installed, but the log has to say that only the byte sum
// was left out and that the other checks were made.
TEST_F(FirmwareDashboardModelTest, AbsentChecksumStillChecksTheRest)
{
    const qint64 id = server->catalogue().addFirmware(QStringLiteral("3.1.0"), 4096, false);
    server->catalogue().addLanguagePackV2(
        QStringLiteral("3.1.0"), QStringLiteral("1"), { { QStringLiteral("a"), "a" } });
    updateThroughDevice(FirmwareInfo { id, QStringLiteral("3.1.0"), {}, {}, std::nullopt });
    EXPECT_EQ(page->firmwareUpdateState(), FirmwareUpdateState::of(Kind::dualModeSuccess, QStringLiteral("3.1.0")))
        << updateLines().join(u'\n').toStdString();
    EXPECT_TRUE(updateLines().contains(QStringLiteral(
        "firmware has no checksum — only the byte sum was skipped (size, header, padding and version checked)")));
    expectRunEnded();
}

// Unplugs the device while the server holds the download, so the stop can only come from the HID
// monitor and not from a finished or failed transfer.
TEST_F(FirmwareDashboardModelTest, HIDDropDuringTheDownloadStopsWithU1)
{
    const FirmwareInfo offer { server->catalogue().addFirmware(QStringLiteral("3.1.0"), 4096), QStringLiteral("3.1.0"),
        {}, {}, std::nullopt };
    const auto path = startUpdateHeldAtDownload(offer);
    ASSERT_TRUE(path);
    // The monitor must already be watching during the download, long before anything is sent to
    // the device.
    ASSERT_TRUE(page->updateRun() && page->updateRun()->isWatchingHIDDrops());

    // A second start while one runs does nothing.
    const FirmwareUpdateRun* const run = page->updateRun();
    page->startFirmwareUpdate(offer);
    // Neither a second busy report nor a new run object: the start is refused before it touches
    // the update in progress.
    EXPECT_EQ(busy, std::vector<bool> { true });
    EXPECT_EQ(page->updateRun(), run);

    device->unplug();
    ASSERT_TRUE(runUntil([&] { return !page->isOperationInProgress(); }));
    // The held request is let go only after the run has ended, so the stop is shown not to wait
    // for the server's answer.
    server->knobs().release(*path);
    ASSERT_TRUE(page->firmwareUpdateState().has_value());
    EXPECT_EQ(page->firmwareUpdateState()->kind, Kind::dualModeFailed);
    EXPECT_EQ(page->firmwareUpdateState()->text,
        QStringLiteral("The device was disconnected during the update. Please reconnect it and try again. (U1)"));
    EXPECT_TRUE(page->showsHIDDropStop());
    EXPECT_EQ(lines.count(QStringLiteral("[FW] HID dropped during a FW update / recovery — stopping it")), 1);
    EXPECT_TRUE(updateLines().contains(QStringLiteral("STOPPED: HID dropped — nothing more is sent or written")));
    // A dropped link is logged as a stop, not as a failure of the stage it happened to interrupt.
    EXPECT_TRUE(updateLines().filter(QStringLiteral("FAILED")).isEmpty());
    expectRunEnded();

    // The HID link coming back leaves the stop's dialog; closing it clears the stop.
    device->plugIn();
    // Connecting again involves waits on the clock, so this loop has to move time on, unlike the
    // one that waited for the stop.
    ASSERT_TRUE(runUntilWithWaits([&] { return hid->isConnected(); }));
    EXPECT_TRUE(page->firmwareUpdateState().has_value());
    // A drop with no operation running writes nothing.
    device->unplug();
    ASSERT_TRUE(runUntilWithWaits([&] { return !hid->isConnected(); }));
    // Still 1, counted over the whole test: the second drop found no operation to stop.
    EXPECT_EQ(lines.count(QStringLiteral("[FW] HID dropped during a FW update / recovery — stopping it")), 1);
    page->closeUpdateFailure();
    EXPECT_FALSE(page->showsHIDDropStop());
    EXPECT_FALSE(page->firmwareUpdateState().has_value());
}

TEST_F(FirmwareDashboardModelTest, ConnectionChangesClearResults)
{
    // A result goes when the HID link comes back.
    server->catalogue().addFirmware(QStringLiteral("3.0.0"), 1024);
    auto checked = test::start(page->checkForUpdate());
    ASSERT_TRUE(runUntil([&] { return checked.done(); }));
    ASSERT_EQ(page->updateDialog(), Dialog::UpToDate);
    // The handler is called directly, so the test needs no real reconnect. Losing the link keeps
    // the result on show; only its return clears it, because the answer may no longer fit the
    // device that is now connected.
    page->handleHIDConnectedChange(false);
    EXPECT_EQ(page->updateDialog(), Dialog::UpToDate);
    page->handleHIDConnectedChange(true);
    EXPECT_EQ(page->updateDialog(), Dialog::None);
    // With no recovery, the retry dialog's answer reaches nothing.
    page->resolvePostFormatRetry(true);
    EXPECT_FALSE(page->postFormatRetryMessage().has_value());
}

TEST_F(FirmwareDashboardModelTest, CheckForUpdateEndsInItsDialog)
{
    // Starts a check and waits for its end. The flag must be set as soon as the call has started,
    // before any event is handled, and must be cleared again when the check is done.
    auto check = [&] {
        auto started = test::start(page->checkForUpdate());
        EXPECT_TRUE(page->isCheckingUpdate());
        EXPECT_TRUE(runUntil([&] { return started.done(); }));
        EXPECT_FALSE(page->isCheckingUpdate());
        return page->updateDialog();
    };
    // Nothing newer than 3.0.0 yet.
    server->catalogue().addFirmware(QStringLiteral("3.0.0"), 1024);
    EXPECT_EQ(check(), Dialog::UpToDate);
    EXPECT_FALSE(page->offersUpdate());

    const qint64 id = server->catalogue().addFirmware(QStringLiteral("3.1.0"), 1024);
    // The previous dialog is closed first, so that the dialog returned next can only come from the
    // new check.
    page->dismissUpdateDialog();
    EXPECT_EQ(check(), Dialog::UpdateAvailable);
    EXPECT_EQ(page->updateDialogVersion(), QStringLiteral("3.1.0"));
    EXPECT_TRUE(page->offersUpdate());
    EXPECT_EQ(page->firmwareUpdateState()->info->id, id);

    server->knobs().script("/api/firmware/latest/", { 500, R"({"detail":"down"})", "application/json", 0 });
    page->dismissUpdateDialog();
    EXPECT_EQ(check(), Dialog::Error);
    EXPECT_FALSE(page->updateDialogMessage().isEmpty());
    // Removes the scripted 500, so the checks that follow don't run into it.
    server->knobs().clear();

    // Without a device version the manager answers at once from what it knows.
    FirmwareDashboardModel bare;
    // A manager of its own, because the fixture's one may still hold the results of the checks
    // above. With no devices set and nothing known yet, the check ends as up to date.
    FirmwareUpdateManager fresh { [this](std::optional<QString> v) { return client.latestFirmware(std::move(v)); } };
    bare.setFirmwareUpdateManager(&fresh);
    auto started = test::start(bare.checkForUpdate());
    ASSERT_TRUE(runUntil([&] { return started.done(); }));
    EXPECT_EQ(bare.updateDialog(), Dialog::UpToDate);
    EXPECT_FALSE(bare.isCheckingUpdate());
}

// Holds the update at its download and calls the copy reporter by hand, so the numbers on the card
// can be checked without a real copy.
TEST_F(FirmwareDashboardModelTest, CopyReportsMoveTheCardOnlyWhileTheUpdateRuns)
{
    const FirmwareInfo offer { server->catalogue().addFirmware(QStringLiteral("3.1.0"), 4096), QStringLiteral("3.1.0"),
        {}, {}, std::nullopt };
    const auto path = startUpdateHeldAtDownload(offer);
    ASSERT_TRUE(path);

    ASSERT_TRUE(page->updateRun());
    const auto report = page->updateRun()->copyProgressReporter(QStringLiteral("Copying files to device..."));
    // The report is made on another thread, and the page changes only once the event loop runs
    // here. Joining first shows that the reporter doesn't wait for the page; otherwise the two
    // would block each other.
    std::thread copier([&] { report(0, 4); });
    copier.join();
    ASSERT_TRUE(runUntil([&] { return page->firmwareUpdatePhase().endsWith(QStringLiteral("(0/4)")); }));
    EXPECT_DOUBLE_EQ(*page->firmwareUpdateProgress(), 0.72);
    report(1, 4);
    ASSERT_TRUE(runUntil([&] { return page->firmwareUpdatePhase().endsWith(QStringLiteral("(1/4)")); }));
    EXPECT_EQ(page->firmwareUpdatePhase(), QStringLiteral("Copying files to device... (1/4)"));
    // Copying covers 0.23 of the bar from 0.72 on: 0.72 + 0.23 × 1/4 = 0.7775.
    EXPECT_DOUBLE_EQ(*page->firmwareUpdateProgress(), 0.7775);
    // A total of 0 is counted as 1, so there is no division by zero: 0.72 + 0.23 × 2 = 1.18. The
    // page keeps this value above 1 as it is; FirmwareViewText::shownFraction() caps at 1.
    report(2, 0);
    ASSERT_TRUE(runUntil([&] { return page->firmwareUpdatePhase().endsWith(QStringLiteral("(2/0)")); }));
    EXPECT_DOUBLE_EQ(*page->firmwareUpdateProgress(), 0.72 + 0.23 * 2);

    // The update ends (here: the server refuses the download); a late report changes nothing.
    server->knobs().script(*path, { 404, "{}", "application/json", 0 });
    server->knobs().release(*path);
    ASSERT_TRUE(runUntilWithWaits([&] { return !page->isOperationInProgress(); }));
    const QString phase = page->firmwareUpdatePhase();
    report(3, 4);
    // A late report would arrive through the event loop, so several rounds are run to give it the
    // chance before the card is checked.
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    EXPECT_EQ(page->firmwareUpdatePhase(), phase);
    EXPECT_FALSE(page->firmwareUpdateProgress().has_value());
}

TEST_F(FirmwareDashboardModelTest, ASecondRecoveryCannotStartWhileOneRuns)
{
    page->openRecovery();
    page->confirmRecovery();
    const DeviceRecoveryRun* const run = page->recoveryRun();
    // The run is created within confirmRecovery() itself, so it can be checked without running the
    // event loop. The pointer is kept to show that the second attempt doesn't replace it.
    ASSERT_NE(run, nullptr);
    page->openRecovery();
    page->confirmRecovery();
    EXPECT_EQ(page->recoveryRun(), run);
    // The refused attempt must not leave its confirmation open either, and it logs its reason
    // once.
    EXPECT_FALSE(page->showRecoveryConfirm());
    EXPECT_EQ(lines.count(QStringLiteral("[FW] an operation is running — the recovery is not started")), 1);
    ASSERT_TRUE(runUntilWithWaits([&] { return !page->isOperationInProgress(); }));
    // Without recovery data from the server, the run must end before any recovery command reaches
    // the device.
    EXPECT_EQ(device->receivedFrames(HIDCmd::code::recovery).size(), 0) << "the server has no recovery data";
    EXPECT_EQ(busy, (std::vector<bool> { true, false }));
}
