/*
 * Runs whole recoveries of a simulated device through the page's model against a local HTTP
 * server, and checks what the page reports, which commands the device received, what is on its
 * volume and what was logged. SetUp() builds the device side and the page and records the page's
 * signals; recover() starts a run, and runUntil() drives the event loop and the virtual clock and
 * answers the retry prompt. RecoveryRunTest uses firmware 3.0.0, which takes the dual-mode path,
 * and LegacyRecoveryTest uses 1.4. Some table tests call SetUp() again for each case, but the
 * server and its catalogue stay.
 */
#include "DeviceUpdateFixture.h"

#include "firmware/page/FirmwareDashboardModel.h"

#include "device/storage/CoordinatorFakes.h"
#include "device/storage/FakeSleepInhibitor.h"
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
#include "device/protocol/HIDCmd.h"
#include "device/sim/SimulatedDevice.h"
#include "device/sim/SimulatedHIDTransport.h"
#include "device/sim/SimulatedMountProbe.h"
#include "device/sim/SimulatedUSBScanBackend.h"
#include "device/sim/SimulatedVolumeEjector.h"
#include "device/sim/SimulatedVolumeEraser.h"
#include "device/storage/StorageAccessCoordinator.h"
#include "device/usb/USBDeviceManager.h"
#include "firmware/FirmwareAPIClient.h"
#include "firmware/FirmwareUpdateManager.h"
#include "firmware/testing/FirmwareFixtures.h"
#include "firmware/testing/LanguagePackFixtures.h"
#include "net/FileDownloader.h"
#include "net/ServerConnection.h"

#include <QAbstractEventDispatcher>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QNetworkAccessManager>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

using namespace korvel;
using namespace std::chrono_literals;
using Outcome = SimulatedVolumeEraser::Outcome;

namespace {

// The four texts are compared whole with the page's result message. R1 has a second use in the
// dual-mode table: it is the one result there for which showsHIDDropStop() has to be true.
const QString R1
    = QStringLiteral("The device was disconnected during recovery. Please reconnect it and run Recovery again. (R1)");
const QString R2 = QStringLiteral("Couldn't format the device storage. (R2)");
const QString R3 = QStringLiteral("The device storage didn't come back after formatting. (R3)");
const QString R4 = QStringLiteral("The device storage became unavailable while copying files. (R4)");

// The Device page recovering the simulated device, with the local maker server's recovery data.
class RecoveryRunTest : public test::FirmwareServerFixture {
protected:
    // Read in SetUp() and not in a constructor, so the override of a derived fixture is in force
    // when the device gets its version.
    virtual QString deviceVersion() const { return QStringLiteral("3.0.0"); }

    // Tears down the device side in the reverse order of its making; the table tests start afresh.
    void resetDevice()
    {
        // The page goes first, since it was given raw pointers to the HID and USB managers and the
        // ejector. The transport, the eraser and the ejector in turn were made with a pointer to
        // the device, so the device goes last.
        page.reset();
        ejector.reset();
        usb.reset();
        eraser.reset();
        hid.reset();
        transport.reset();
        device.reset();
        busy.clear();
        progress.clear();
        phases.clear();
        answers.clear();
        prompts.clear();
        // A hook left over from an earlier case would otherwise still run at the next prompt.
        beforeAnswer = {};
        // Scripted replies sit in the server, which isn't rebuilt, so they have to be cleared by
        // hand. The catalogue isn't cleared: what a test adds to it is still there after the next
        // SetUp().
        server->knobs().clear();
    }

    // Called by the test framework and again by hand in table tests, so it has to work over an
    // earlier set-up. On the first call the pointers are still null and their resets do nothing.
    void SetUp() override
    {
        resetDevice();
        ASSERT_TRUE(temp.isValid());
        device = std::make_unique<SimulatedDevice>(temp.filePath(QStringLiteral("volume")));
        device->setFirmwareVersion(deviceVersion());
        device->recoveryKnobs().volumeAfter = 2s;
        transport = std::make_unique<SimulatedHIDTransport>(device.get());
        hid = std::make_unique<HIDDeviceManager>(transport.get());
        // Shared with the USB manager; the fixture keeps its own share so that tests can script
        // outcomes and read the erase count.
        eraser = std::make_shared<SimulatedVolumeEraser>(device.get());
        usb = std::make_unique<USBDeviceManager>(std::make_shared<SimulatedUSBScanBackend>(device.get()), eraser);
        ejector = std::make_unique<SimulatedVolumeEjector>(device.get());
        // Pairing runs on the virtual clock. The loop moves it in steps of 100 ms until pairing is
        // done, at most 50 times, which makes 5 virtual seconds.
        for (int i = 0; i < 50 && !hid->postPairingDone(); ++i)
            clock.advance(100ms);
        ASSERT_TRUE(hid->postPairingDone());
        // The volume tracker sees an older device only once it shows its volume.
        if (device->isDualMode()) {
            ASSERT_TRUE(test::waitUntil([&] { return usb->isConnected(); }));
        }

        auto& catalogue = server->catalogue();
        // The catalogue hands out the id, and tests build download paths from it, so it is kept
        // from the latest set-up rather than written into the tests. This pack serves the 3.0.0
        // device, the one below the 1.4 device.
        packId = catalogue.addLanguagePackV2(QStringLiteral("3.0.0"), QStringLiteral("2.4"),
            { { QStringLiteral("strings/en.json"), QByteArray("{}") } });
        catalogue.addLanguagePack(
            QStringLiteral("1.4"), { { QStringLiteral("en.bin"), fixtures::languageFile("E", catalogue.key()) } });
        // The dual-mode success test expects a total of 4 files: the three under factory/ and the
        // single file of the language pack. The __MACOSX entry is there to be left out of that
        // count.
        metadataId = catalogue.addMetadata(QStringLiteral("3.1.0"),
            { { QStringLiteral("factory/photo/p.jpg"), QByteArray("photo") },
                { QStringLiteral("factory/video/v.mp4"), QByteArray("video") },
                { QStringLiteral("factory/Ani_bg/a.bin"), QByteArray("anim") },
                { QStringLiteral("__MACOSX/factory/._p.jpg"), QByteArray("x") } });

        page = std::make_unique<FirmwareDashboardModel>();
        page->setDevices(hid.get(), usb.get());
        page->setFirmwareUpdateManager(&manager);
        FirmwareDashboardModel::Services services { &client, fixtures::testHeaderKey(), &folder };
        // The coordinator, the mount probe and the ejector are set by name after the first three
        // members. UnreachableServer leaves them out, because its run ends before it gets to the
        // device.
        services.coordinator = &coordinator;
        services.mountProbe = simulatedMountProbe(device.get());
        services.ejector = ejector.get();
        page->setServices(services);
        QObject::connect(
            &page->operation(), &FirmwareOperation::runningChanged, [this](bool running) { busy.push_back(running); });
        // The connection ends with the page that sends the signal, so a later SetUp() connects to
        // the new page without recording anything twice.
        QObject::connect(page.get(), &FirmwareDashboardModel::stateChanged, [this] {
            const auto p = page->recoveryProgress();
            // stateChanged also comes when neither value has moved, so a value is kept only if it
            // differs from the last one. The lists therefore hold the steps the card went through,
            // not the number of signals.
            if (p && (progress.empty() || progress.back() != *p))
                progress.push_back(*p);
            if (phases.isEmpty() || phases.back() != page->recoveryPhase())
                phases << page->recoveryPhase();
        });
        // A photo imported before the recovery.
        QFile photo(volume(QStringLiteral("photo/mine.jpg")));
        // Tests look for this file after the run: if it is gone, the volume was really erased and
        // not just written over.
        ASSERT_TRUE(photo.open(QIODevice::WriteOnly));
        photo.write("mine");
        photo.close();
        // Done last, so that log lines from the set-up don't count as lines of the run. endLine()
        // depends on it, because it takes the first match.
        lines.clear();
    }

    QString volume(const QString& name) const { return device->volumePath() + QLatin1Char('/') + name; }

    // Runs the event loop and the virtual clock until done() holds; answers the retry prompt with
    // the next of `answers` (Give Up once they are used up). The clock moves only while no request
    // to the server and no work on the thread pool is under way, and once what they finished has
    // been handled, so that no time-out runs out while the real network or a copy is still at work
    // on a busy machine.
    bool runUntil(const std::function<bool()>& done)
    {
        // Sixty seconds of real time, not virtual time, as a bound on a run that hangs. When it
        // runs out the result is that of a last call to done(), usually false.
        QDeadlineTimer deadline(60000);
        auto* dispatcher = QAbstractEventDispatcher::instance();
        while (!done() && !deadline.hasExpired()) {
            // The return value tells whether any event was handled; the loop sleeps below only if
            // none was. Inside this loop the name hides the member that records the running
            // signal.
            const bool busy = dispatcher->processEvents(QEventLoop::AllEvents);
            VirtualClock::drainEvents();
            // Asked before the prompt is answered and before the clock moves. A test can thus stop
            // at the retry prompt itself, or in the middle of a step, with the run still waiting
            // there.
            if (done())
                break;
            // The page may be gone: one test destroys it in the middle of a run and goes on
            // calling this method.
            if (page && page->postFormatRetryMessage()) {
                prompts << *page->postFormatRetryMessage();
                const bool retry = !answers.empty() && answers.front();
                if (!answers.empty())
                    answers.erase(answers.begin());
                // Runs at each prompt while the recovery still waits for its answer, so a hook can
                // change the volume before the next copy begins.
                if (beforeAnswer)
                    beforeAnswer();
                page->resolvePostFormatRetry(retry);
                // The answer sets the run going again, so events come first and the clock stays
                // where it is for this round.
                continue;
            }
            if (!busy)
                std::this_thread::sleep_for(std::chrono::milliseconds(1)); // the server's thread answers
            if (requestsUnderWay() > 0 || QThreadPool::globalInstance()->activeThreadCount() > 0)
                continue;
            // What finished meanwhile (a copy's result, a reply) takes its turn before time moves:
            // the step it starts may be the one waited for.
            VirtualClock::drainEvents();
            if (done())
                break;
            const auto due = clock.nextDue();
            // Jumps straight to the next timer, but only if it is due within 10 s. With timers at
            // 5 s and 30 s the clock goes to the first, and the second is left alone until it is
            // the next one and near enough.
            if (!done() && due && *due - clock.now() <= 10s) {
                clock.advance(*due - clock.now());
            }
        }
        return done();
    }
    void recover()
    {
        // The run has to be under way when confirmRecovery() returns, since the wait below ends at
        // once if no operation is in progress.
        page->openRecovery();
        page->confirmRecovery();
        EXPECT_TRUE(runUntil([&] { return !page->isOperationInProgress(); }));
    }
    QStringList workFiles() const
    {
        QStringList out;
        // runFolder() can't be called on a const object, hence the cast. Without a run folder
        // there is nothing left over, and the list is empty.
        const auto run = const_cast<PrivateWorkFolder&>(folder).runFolder();
        if (!run)
            return out;
        QDirIterator it(*run, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            // The lock file belongs to the folder itself, and directories are skipped, so an empty
            // directory left behind doesn't count as a leftover.
            if (file != *run + QStringLiteral("/.lock") && !QFileInfo(file).isDir())
                out << file;
        }
        return out;
    }
    int volumeFiles() const
    {
        int files = 0;
        QDirIterator it(device->volumePath(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        // The iterator starts in front of the first entry, so each round accounts for one file and
        // then steps onto it. Hidden files such as Lang/.done are counted too.
        for (; it.hasNext(); it.next())
            ++files;
        return files;
    }
    int sent(std::uint8_t command) const { return device->receivedFrames(command).size(); }
    QString endLine() const
    {
        // Takes the first word after the dash of the first matching line: "... ended —
        // storageReleased=true" gives "storageReleased=true". A comma right behind the value stays
        // in the result, which is why some tables expect "storageReleased=false,".
        for (const QString& line : lines.lines()) {
            if (line.startsWith(QStringLiteral("[StorageAccess] firmware operation ended")))
                return line.section(QStringLiteral(" — "), 1).section(QLatin1Char(' '), 0, 0);
        }
        return QStringLiteral("none");
    }
    // The state each finished run has to leave, whether it succeeded or failed: no work files, no
    // HID drop monitor, the operation reported as over and no progress on the card.
    void expectEnded()
    {
        EXPECT_TRUE(workFiles().isEmpty()) << workFiles().join(u' ').toStdString();
        EXPECT_EQ(page->hidDropMonitor(), nullptr);
        // back() on an empty vector is undefined. An empty one would also mean that the operation
        // never reported that it was running.
        ASSERT_FALSE(busy.empty());
        EXPECT_FALSE(busy.back());
        EXPECT_FALSE(page->recoveryProgress().has_value());
    }

    // The gate and the coordinator are built from the fakes above them, so the order of these
    // members matters. Members are destroyed in reverse, which takes the page down before the
    // devices it was given.
    test::FakeSleepInhibitor inhibitor;
    DeviceWriteGate gate { inhibitor };
    test::FakePowerMonitor power;
    test::FakeFlusher flusher;
    StorageAccessCoordinator coordinator { StorageAccessCoordinator::Services { gate, inhibitor, power, flusher } };
    std::unique_ptr<SimulatedDevice> device;
    std::unique_ptr<SimulatedHIDTransport> transport;
    std::unique_ptr<HIDDeviceManager> hid;
    std::shared_ptr<SimulatedVolumeEraser> eraser;
    std::unique_ptr<USBDeviceManager> usb;
    std::unique_ptr<SimulatedVolumeEjector> ejector;
    std::unique_ptr<FirmwareDashboardModel> page;
    qint64 metadataId = 0;
    qint64 packId = 0;
    // This vector and the two after it are filled by the handlers connected in SetUp(), in the
    // order in which the changes were signalled.
    std::vector<bool> busy;
    std::vector<double> progress;
    QStringList phases;
    std::vector<bool> answers;
    QStringList prompts;
    std::function<void()> beforeAnswer;
};

// Runs its tests on a 1.4 device, whose recovery sends no Cmd0B, marks the language folder with
// .done and ejects the volume at the end.
class LegacyRecoveryTest : public RecoveryRunTest {
protected:
    QString deviceVersion() const override { return QStringLiteral("1.4"); }
};

} // namespace

// Makes the run fail at each download or check that comes before Cmd04. One device serves all the
// cases, so what it received and what the page shows are cleared between them.
TEST_F(RecoveryRunTest, ExitsBeforeTheDeviceIsTouchedLeaveNothingBehind)
{
    const std::string metadataPath = "/api/metadata/latest/";
    const std::string downloadPath = "/api/metadata/" + std::to_string(metadataId) + "/download/";
    struct Case {
        const char* name;
        std::function<void()> arrange;
        QString text;
    };
    const std::string packPath = "/api/language-packs-v2/" + std::to_string(packId) + "/download/";
    const Case cases[] = {
        { "no language pack for the firmware",
            [&] {
                server->knobs().script(
                    "/api/language-packs-v2/latest/", { 404, R"({"detail":"none"})", "application/json", 0 });
            },
            QString() },
        { "language pack download failure",
            [&] {
                server->knobs().script(packPath, { 404, "{}", "application/json", 0 });
            },
            QStringLiteral("Failed to download language pack.") },
        { "language pack that fails its check",
            [&] {
                server->knobs().script(packPath, { 200, "not a zip archive", "application/zip", 0 });
            },
            QString() },
        { "metadata answered 500 with a detail",
            [&] {
                server->knobs().script(metadataPath, { 500, R"({"detail":"maintenance"})", "application/json", 0 });
            },
            QStringLiteral("Failed to fetch recovery data info: ") },
        { "download failure",
            [&] {
                server->knobs().script(downloadPath, { 404, "{}", "application/json", 0 });
            },
            QStringLiteral("Failed to download recovery data.") },
        { "extract failure",
            [&] {
                server->knobs().script(downloadPath, { 200, "not a zip archive", "application/zip", 0 });
            },
            QStringLiteral("Failed to extract recovery data.") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The script of the case before has to go first, or the run would stop at that earlier
        // step again.
        server->knobs().clear();
        c.arrange();
        device->clearReceivedFrames();
        recover();
        ASSERT_TRUE(page->firmwareUpdateState().has_value());
        EXPECT_EQ(page->firmwareUpdateState()->kind, FirmwareUpdateState::Kind::error);
        // Only the start is compared, since some texts go on with details. The cases that give
        // QString() match any text here and are held by the check below that the text isn't empty.
        EXPECT_TRUE(page->firmwareUpdateState()->text.startsWith(c.text))
            << page->firmwareUpdateState()->text.toStdString();
        // The fixed start of the text isn't enough for this case: the detail sent by the server
        // has to reach the user as well.
        if (QString::fromLatin1(c.name).startsWith(QLatin1String("metadata"))) {
            EXPECT_TRUE(page->firmwareUpdateState()->text.contains(QStringLiteral("maintenance")));
        }
        EXPECT_FALSE(page->firmwareUpdateState()->text.isEmpty());
        EXPECT_EQ(sent(HIDCmd::code::recovery), 0);
        // A failure this early is shown through the update state and its error dialog, so no
        // recovery result may be set.
        EXPECT_EQ(page->recoveryResultKind(), QString());
        expectEnded();
        // Takes the error dialog away, so that the next case can't pass on the text of this one.
        page->dismissUpdateDialog();
    }
    EXPECT_EQ(eraser->eraseCount(), 0);
}

TEST_F(RecoveryRunTest, UnreachableServer)
{
    // Nothing listens on the closed port.
    ServerConnection closed { network, { QStringLiteral("http://127.0.0.1:9"), {} } };
    // Shares the tokens, the downloader and the work folder with the usual client; only the
    // connection differs.
    FirmwareAPIClient offline { closed, tokens, downloader, folder };
    FirmwareDashboardModel::Services services { &offline, fixtures::testHeaderKey(), &folder };
    page->setServices(services);
    recover();
    ASSERT_TRUE(page->firmwareUpdateState().has_value());
    EXPECT_EQ(page->firmwareUpdateState()->text,
        QStringLiteral("Cannot connect to the server. Please check your internet connection and try again."));
    expectEnded();
}

TEST_F(RecoveryRunTest, DualModeSuccessRestoresTheVolumeAndHandsItBack)
{
    // An erase that takes its time, as the device's does: the card creeps while it runs.
    eraser->setEraseTime(5s);
    // The five seconds of the erase are virtual, but the page's own timers still fire during them,
    // which gives the creep checked below its steps.
    recover();
    EXPECT_EQ(page->recoveryResultKind(), QStringLiteral("success"));
    EXPECT_TRUE(page->isDualModeRecovery());
    EXPECT_EQ(sent(HIDCmd::code::recovery), 1);
    EXPECT_EQ(sent(HIDCmd::code::recoveryEnd), 1);
    EXPECT_EQ(endLine(), QStringLiteral("storageReleased=true"));
    EXPECT_FALSE(QFileInfo::exists(volume(QStringLiteral("photo/mine.jpg"))));
    // The archive has this file under factory/photo, so finding it here, with no factory folder on
    // the volume, shows that the contents of factory/ go to the root.
    EXPECT_TRUE(QFileInfo::exists(volume(QStringLiteral("photo/p.jpg"))));
    EXPECT_TRUE(QFileInfo::exists(volume(QStringLiteral("Lang/strings/en.json"))));
    // The marker belongs to the legacy path; the test of the 1.4 device expects it to exist.
    EXPECT_FALSE(QFileInfo::exists(volume(QStringLiteral("Lang/.done"))));
    EXPECT_FALSE(QFileInfo::exists(volume(QStringLiteral("factory"))));
    // A dual-mode device keeps its volume mounted after recovery, unlike the legacy one, which
    // ends ejected.
    EXPECT_FALSE(device->isVolumeEjected());
    expectEnded();

    // The card: 0.3 after Cmd04, creeping below 0.88 while the erase runs, the combined count
    // from 0.9 to 0.99, and 1.0 at the end.
    EXPECT_TRUE(phases.contains(QStringLiteral("Formatting storage...")));
    EXPECT_TRUE(phases.contains(QStringLiteral("Copying files to device... (0/4)")));
    // Language files are counted on from the recovery data. With three files before it the
    // language file is the fourth, so a phase such as "(4/4)" has to appear; a count starting
    // again at 1 would not match.
    EXPECT_FALSE(
        phases.filter(QRegularExpression(QStringLiteral("^Copying language files\\.\\.\\. \\([4-9]/"))).isEmpty())
        << phases.join(u'|').toStdString();
    EXPECT_EQ(phases.back(), QStringLiteral("Finishing recovery..."));
    // Fails only for values from 0.88 up to, but not including, 0.9: 0.87 and 0.9 pass, 0.89
    // doesn't.
    for (double p : progress)
        EXPECT_TRUE(p <= 0.3 || p >= 0.9 || p < 0.88) << p;
    EXPECT_DOUBLE_EQ(progress.back(), 1.0);
    // The creep moves the card while the erase runs, and only then: up to the copy the card never
    // goes back, and once the copy has set 0.9 no creep pulls it below.
    EXPECT_GE(std::count_if(progress.begin(), progress.end(), [](double p) { return p > 0.3 && p < 0.88; }), 5);
    // Splits the record at the first value of 0.9 or more. Before it the values may not fall; from
    // it on none may be below 0.9, which catches a creep timer that outlives the erase.
    const auto copyStart = std::find_if(progress.begin(), progress.end(), [](double p) { return p >= 0.9; });
    ASSERT_NE(copyStart, progress.end());
    EXPECT_TRUE(std::is_sorted(progress.begin(), copyStart));
    EXPECT_TRUE(std::all_of(copyStart, progress.end(), [](double p) { return p >= 0.9; }));
}

// Each case makes one step of the dual-mode run go wrong, except the last, which has to succeed.
// The table fixes how often Cmd0B is sent, what the user reads and whether the storage counts as
// released.
TEST_F(RecoveryRunTest, DualModeExitTable)
{
    struct Case {
        const char* name;
        std::function<void()> arrange;
        int recoveryEnds; // Cmd0B frames
        QString result; // "success" or the failure's text
        QString ended; // the storageReleased argument, "none" when not ended
        // Compared both ways: the default of false means that the log may not contain "Cmd0B
        // unanswered".
        bool unanswered = false;
        QString logged = {}; // a line of the run
        std::optional<int> filesAtMost = {}; // regular files on the volume at the end
    };
    const Case cases[] = {
        { "1: the link drops before Cmd04 is answered", [&] { device->recoveryKnobs().dropBeforeRecoveryReply = true; },
            0, R1, QStringLiteral("storageReleased=false") },
        { "2: Cmd04 unanswered", [&] { device->setDropReplies(HIDCmd::code::recovery, true); }, 1,
            QStringLiteral("The device didn't respond to the recovery command."),
            QStringLiteral("storageReleased=true") },
        { "3: the erase fails three times",
            [&] {
                // One outcome is used for each erase, and the run tries three times, so all three
                // have to fail for R2 to appear.
                eraser->setOutcomes({ Outcome::commandFailed, Outcome::commandFailed, Outcome::commandFailed });
            },
            1, R2, QStringLiteral("storageReleased=true") },
        { "3: the volume does not remount", [&] { eraser->setOutcomes({ Outcome::remountFailed }); }, 1, R3,
            QStringLiteral("storageReleased=true") },
        { "4: the volume is gone right after the erase", [&] { device->otaKnobs().loseVolumeAfterFiles = 0; }, 1, R3,
            QStringLiteral("storageReleased=true"), false,
            QStringLiteral("[Recovery] FAILED (R3): no mount point after the format"), 0 },
        { "5: the volume is lost during the copy, its folder left",
            [&] { device->otaKnobs().loseVolumeAfterFiles = 2; }, 1, R4, QStringLiteral("storageReleased=true"), false,
            QStringLiteral("[Recovery] FAILED (R4): "), 2 },
        { "7: Cmd0B rejected", [&] { device->setReplyStatus(HIDCmd::code::recoveryEnd, 2); }, 1,
            QStringLiteral("The device didn't confirm that recovery finished."),
            QStringLiteral("storageReleased=false") },
        { "7: Cmd0B unanswered", [&] { device->setDropReplies(HIDCmd::code::recoveryEnd, true); }, 1,
            QStringLiteral("The device didn't confirm that recovery finished."),
            QStringLiteral("storageReleased=false,"), true },
        { "8: a restart right after Cmd0B keeps the success",
            [&] { device->recoveryKnobs().rebootAfterRecoveryEnd = true; }, 1, QStringLiteral("success"),
            QStringLiteral("storageReleased=true") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A failed run can leave the device without its volume or with scripted behaviour, so each
        // case starts with a new one.
        SetUp();
        c.arrange();
        recover();
        EXPECT_EQ(sent(HIDCmd::code::recoveryEnd), c.recoveryEnds);
        // Folds the outcome into one string, "success" or the text of the failure, so that a
        // single column of the table covers both.
        EXPECT_EQ(page->recoveryResultKind() == QStringLiteral("success") ? QStringLiteral("success")
                                                                          : page->recoveryResultMessage(),
            c.result);
        EXPECT_EQ(endLine(), c.ended);
        EXPECT_EQ(lines.containsPart(QStringLiteral("Cmd0B unanswered")), c.unanswered);
        // The stop for a dropped HID link goes with R1 alone; failures of the storage, R2 to R4,
        // must not show it.
        EXPECT_EQ(page->showsHIDDropStop(), c.result == R1);
        if (!c.logged.isEmpty()) {
            EXPECT_TRUE(lines.containsPart(c.logged)) << c.logged.toStdString();
        }
        if (c.filesAtMost) {
            // Nothing is written into the folder a lost volume left behind.
            EXPECT_LE(volumeFiles(), *c.filesAtMost);
        }
        expectEnded();
    }
}

// Stops the run at each place where it waits, destroys the page there and checks that the firmware
// operation still ends. What has been sent by then decides whether the storage counts as released.
TEST_F(RecoveryRunTest, DualModeEndsTheFirmwareOperationWhenThePageGoesAtAnyStep)
{
    // The newer version makes the run take this data instead of the 3.1.0 set from SetUp().
    // Nothing removes it afterwards, so the cases that use it stand at the end of the table; an
    // earlier place would make the later cases fail in the copy.
    const auto langFileAtTheRoot = [&] {
        // A file named Lang at the volume root makes the language files fail to copy.
        server->catalogue().addMetadata(QStringLiteral("3.2.0"),
            { { QStringLiteral("photo/p.jpg"), QByteArray("photo") },
                { QStringLiteral("Lang"), QByteArray("a file") } });
    };
    struct Case {
        const char* name;
        std::function<void()> arrange;
        std::function<bool()> waiting; // holds while the run waits at the step
        int recoveryEnds; // Cmd0B frames
        QString ended; // the storageReleased argument
    };
    const Case cases[] = {
        { "Cmd04's answer", [&] { device->setDropReplies(HIDCmd::code::recovery, true); },
            [&] { return page->recoveryPhase() == QStringLiteral("Sending recovery command..."); }, 0,
            QStringLiteral("storageReleased=false") },
        { "the erase", [&] { eraser->setEraseTime(5s); },
            [&] { return page->recoveryPhase() == QStringLiteral("Formatting storage..."); }, 0,
            QStringLiteral("storageReleased=false") },
        { "the settle after a failed erase",
            [&] {
                eraser->setOutcomes({ Outcome::commandFailed, Outcome::commandFailed, Outcome::commandFailed });
            },
            [&] { return lines.containsPart(QStringLiteral("format attempt 3/3 failed")); }, 0,
            QStringLiteral("storageReleased=false") },
        { "Cmd0B's answer", [&] { device->setDropReplies(HIDCmd::code::recoveryEnd, true); },
            [&] { return sent(HIDCmd::code::recoveryEnd) == 1; }, 1, QStringLiteral("storageReleased=false,") },
        { "the moment at 1.0 after an answered Cmd0B", [] {}, [&] { return page->recoveryProgress() == 1.0; }, 1,
            QStringLiteral("storageReleased=true") },
        // The recovery data stays on the server from here on.
        { "the guard after a failed copy", langFileAtTheRoot,
            [&] { return lines.containsPart(QStringLiteral("language pack copy / flush error")); }, 0,
            QStringLiteral("storageReleased=false") },
        { "the retry prompt", langFileAtTheRoot, [&] { return page->postFormatRetryMessage().has_value(); }, 0,
            QStringLiteral("storageReleased=false") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        c.arrange();
        page->openRecovery();
        page->confirmRecovery();
        // runUntil() returns as soon as the condition holds and doesn't move the clock further, so
        // the run is still held at that step on the next lines.
        ASSERT_TRUE(runUntil(c.waiting)) << page->recoveryPhase().toStdString() << "\n"
                                         << lines.lines().join(u'\n').toStdString();
        // Without this, a run that had already ended would pass the check below that the operation
        // is over.
        ASSERT_TRUE(coordinator.isFirmwareOperationActive());
        // The page goes while its coroutine is suspended, as when the user leaves the page in the
        // middle of a recovery.
        page.reset();
        // The run ends once it has removed its files.
        ASSERT_TRUE(
            runUntil([&] { return workFiles().isEmpty() && QThreadPool::globalInstance()->activeThreadCount() == 0; }));
        EXPECT_FALSE(coordinator.isFirmwareOperationActive());
        EXPECT_EQ(endLine(), c.ended) << lines.lines().join(u'\n').toStdString();
        EXPECT_EQ(sent(HIDCmd::code::recoveryEnd), c.recoveryEnds) << "nothing more is sent for a page that is gone";
        EXPECT_TRUE(inhibitor.held().empty()) << "the system may sleep again";
    }
}

// Covers both answers to the retry prompt in one run: first a retry that copies again, then giving
// up.
TEST_F(RecoveryRunTest, DualModeCopyFailureRetriesWithoutASecondEraseOrGivesUp)
{
    // A file named Lang at the volume root makes the language files fail to copy.
    server->catalogue().addMetadata(QStringLiteral("3.2.0"),
        { { QStringLiteral("photo/p.jpg"), QByteArray("photo") }, { QStringLiteral("Lang"), QByteArray("a file") } });
    // One answer for two prompts: the first takes true and retries, the second finds the list
    // empty and gives up.
    answers = { true };
    beforeAnswer = [&] { QFile::remove(volume(QStringLiteral("Lang"))); };
    // The second copy brings the file back: it fails again, and the user gives up.
    recover();
    ASSERT_EQ(prompts.size(), 2);
    // Two copies but one erase: a retry goes back to the copy and never formats again, as the note
    // in the dialog promises.
    EXPECT_EQ(eraser->eraseCount(), 1);
    EXPECT_EQ(page->recoveryResultKind(), QStringLiteral("failure"));
    // Giving up turns the text of the last prompt into the message of the failure.
    EXPECT_EQ(page->recoveryResultMessage(), prompts.back());
    // The device is told once that recovery is over, even though the copy failed.
    EXPECT_EQ(sent(HIDCmd::code::recoveryEnd), 1);
    expectEnded();
}

TEST_F(RecoveryRunTest, TheServersLangFileLayoutStopsAtTheRetryPromptAfterTheErase)
{
    // The local maker server's fault layout that lets a user try the retry prompt.
    server->catalogue().addRecoveryData(maker::FirmwareCatalogue::RecoveryLayout::langFile);
    answers = { false };
    recover();
    ASSERT_EQ(prompts.size(), 1);
    EXPECT_EQ(eraser->eraseCount(), 1);
    EXPECT_EQ(page->recoveryResultKind(), QStringLiteral("failure"));
    EXPECT_EQ(page->recoveryResultMessage(), prompts.back());
    // Files copied before the failure stay on the volume; giving up doesn't clear them away.
    EXPECT_TRUE(QFileInfo::exists(volume(QStringLiteral("photo/welcome.jpg"))));
    EXPECT_EQ(sent(HIDCmd::code::recoveryEnd), 1);
    expectEnded();
}

// Follows the legacy run past its end: the volume is ejected and the device stays in recovery mode
// until its screen is tapped.
TEST_F(LegacyRecoveryTest, SuccessMarksTheLanguageFolderAndEjects)
{
    recover();
    EXPECT_EQ(page->recoveryResultKind(), QStringLiteral("success"));
    EXPECT_FALSE(page->isDualModeRecovery());
    EXPECT_EQ(sent(HIDCmd::code::recovery), 1);
    EXPECT_EQ(sent(HIDCmd::code::recoveryEnd), 0);
    EXPECT_TRUE(QFileInfo::exists(volume(QStringLiteral("Lang/.done"))));
    EXPECT_FALSE(QDir(volume(QStringLiteral("Lang"))).entryList({ QStringLiteral("*.bin") }, QDir::Files).isEmpty());
    EXPECT_TRUE(QFileInfo::exists(volume(QStringLiteral("video/v.mp4"))));
    EXPECT_FALSE(QFileInfo::exists(volume(QStringLiteral("photo/mine.jpg"))));
    EXPECT_TRUE(device->isVolumeEjected());
    EXPECT_TRUE(device->inRecoveryMode());
    // Here the language files have a count of their own, (1/1), and don't carry on the count of
    // the recovery data as in dual mode.
    EXPECT_TRUE(phases.contains(QStringLiteral("Copying language files... (1/1)")));
    EXPECT_DOUBLE_EQ(progress.back(), 1.0);
    expectEnded();
    // The user taps the screen: the device is back over HID.
    EXPECT_TRUE(device->tapAfterRecovery());
    // The tap alone isn't enough: the HID manager notices the device again only while events and
    // the clock run.
    EXPECT_TRUE(runUntil([&] { return hid->isConnected(); }));
    EXPECT_FALSE(device->inRecoveryMode());
    // The success dialog goes once the device is back.
    EXPECT_EQ(page->recoveryResultKind(), QString());
}

TEST_F(LegacyRecoveryTest, ExitTable)
{
    struct Case {
        const char* name;
        std::function<void()> arrange;
        QString result;
        QStringList logged;
        // Zero also marks the case in which the volume never mounts, and switches on the check of
        // the waiting time.
        int erases;
    };
    const Case cases[] = {
        { "no mount within 24 s", [&] { device->recoveryKnobs().volumeNever = true; },
            QStringLiteral("Device did not mount after recovery command. Please reconnect and try again."), {}, 0 },
        { "the erase fails three times",
            [&] {
                eraser->setOutcomes({ Outcome::commandFailed, Outcome::commandFailed, Outcome::commandFailed });
            },
            R2,
            { QStringLiteral("[Recovery] format attempt 1/3 failed: "),
                QStringLiteral("[Recovery] format attempt 2/3 failed: "),
                QStringLiteral("[Recovery] format attempt 3/3 failed: "),
                QStringLiteral("[Recovery] FAILED (R2): format failed: ") },
            3 },
        { "no remount is not retried", [&] { eraser->setOutcomes({ Outcome::remountFailed }); }, R3,
            { QStringLiteral("[Recovery] FAILED (R3): the volume didn't remount after the format") }, 1 },
        { "two failures, then the erase succeeds",
            [&] {
                // The scripted outcomes end after two failures and the third erase succeeds. The
                // card counts retries, 1/2 and 2/2, while the log counts attempts out of three.
                eraser->setOutcomes({ Outcome::commandFailed, Outcome::commandFailed });
            },
            QStringLiteral("success"), {}, 3 },
        { "the volume never comes back", [&] { eraser->setOutcomes({ Outcome::volumeNeverBack }); }, R3, {}, 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        c.arrange();
        // Taken after SetUp(), which moves the clock itself while it waits for pairing.
        const Nanos start = clock.now();
        recover();
        EXPECT_EQ(page->recoveryResultKind() == QStringLiteral("success") ? QStringLiteral("success")
                                                                          : page->recoveryResultMessage(),
            c.result);
        for (const QString& line : c.logged)
            EXPECT_TRUE(lines.containsPart(line)) << line.toStdString();
        EXPECT_EQ(eraser->eraseCount(), c.erases);
        EXPECT_EQ(page->showsHIDDropStop(), false);
        if (c.erases == 0) {
            // Virtual time: the run has to wait at least the full 24 s for a mount before it gives
            // up, though the test takes far less.
            EXPECT_GE(clock.now() - start, 24s);
        }
        // Chosen by the first word of the case's name, so renaming that case means changing this
        // line as well.
        if (QString::fromLatin1(c.name).startsWith(QLatin1String("two"))) {
            EXPECT_TRUE(phases.contains(QStringLiteral("Formatting storage... (retry 1/2)")));
            EXPECT_TRUE(phases.contains(QStringLiteral("Formatting storage... (retry 2/2)")));
        }
        expectEnded();
    }
}

TEST_F(LegacyRecoveryTest, MountWaitMovesTheCardByPause)
{
    // Replaces the 2 s from SetUp(), so that the card makes enough steps to be measured.
    device->recoveryKnobs().volumeAfter = 7500ms;
    recover();
    EXPECT_EQ(page->recoveryResultKind(), QStringLiteral("success"));
    // The value shown when the volume was found: 0.3 and 0.015 for each pause made.
    const auto at = std::find(progress.begin(), progress.end(), 0.7);
    // The search is for exactly 0.7, the value the card jumps to once the volume is there. The
    // value before it is needed too, so the match may not be the first entry.
    ASSERT_NE(at, progress.end());
    ASSERT_NE(at, progress.begin());
    const double shown = *(at - 1);
    // Turns the card's value back into a number of pauses: 0.45 gives 0.15 / 0.015 = 10, and 0.48
    // gives 12.
    const double pauses = (shown - 0.3) / 0.015;
    // The number has to be whole up to rounding, which shows that the card moves by full steps
    // only and that no other creep is mixed in.
    EXPECT_NEAR(pauses, std::round(pauses), 1e-9);
    EXPECT_GE(std::round(pauses), 10);
    EXPECT_LE(std::round(pauses), 12);
}

TEST_F(LegacyRecoveryTest, CopyRetryRemovesTheMarkerAgainAndGiveUpShowsTheCopyText)
{
    server->catalogue().addMetadata(QStringLiteral("3.2.0"),
        { { QStringLiteral("photo/p.jpg"), QByteArray("photo") }, { QStringLiteral("Lang"), QByteArray("a file") } });
    // Retries once and gives up at the second prompt. The file named Lang is never removed here,
    // so the second copy meets the same obstacle.
    answers = { true, false };
    recover();
    ASSERT_EQ(prompts.size(), 2);
    EXPECT_EQ(eraser->eraseCount(), 1);
    EXPECT_EQ(page->recoveryResultMessage(), prompts.back());
    // The marker stands for a complete language folder, so it may not be there after a copy that
    // failed.
    EXPECT_FALSE(QFileInfo::exists(volume(QStringLiteral("Lang/.done"))));
    expectEnded();
}

// On a legacy device the loss of HID after Cmd04 is part of the procedure, so it must not be taken
// for the disconnection that stops a run with R1.
TEST_F(LegacyRecoveryTest, HIDDropAfterCmd04ChangesNothing)
{
    recover();
    // The device left HID by design after Cmd04; the run went on to the end.
    EXPECT_EQ(page->recoveryResultKind(), QStringLiteral("success"));
    EXPECT_FALSE(page->showsHIDDropStop());
    EXPECT_TRUE(lines.containsPart(QStringLiteral("entering recovery mode")));
}

TEST_F(RecoveryRunTest, HIDDropDuringTheLanguagePackStopsWithR1)
{
    // Holds back the server's answer, so that the run is sure to be waiting in this phase when the
    // device is unplugged. While the request is open runUntil() leaves the clock alone, and no
    // time-out can end the run first.
    server->knobs().hold("/api/language-packs-v2/latest/");
    page->openRecovery();
    page->confirmRecovery();
    ASSERT_TRUE(runUntil([&] { return page->recoveryPhase() == QStringLiteral("Downloading language pack..."); }));
    // Before the release: the other way round, the run could get past the language pack and fail
    // at a later step.
    device->unplug();
    server->knobs().release("/api/language-packs-v2/latest/");
    ASSERT_TRUE(runUntil([&] { return !page->isOperationInProgress(); }));
    EXPECT_EQ(page->recoveryResultMessage(), R1);
    EXPECT_TRUE(page->showsHIDDropStop());
    // The drop was noticed before the device was asked to do anything, so its storage hasn't been
    // touched.
    EXPECT_EQ(sent(HIDCmd::code::recovery), 0);
    expectEnded();
}

TEST_F(RecoveryRunTest, ASecondRecoveryCannotStartWhileOneRuns)
{
    page->openRecovery();
    page->confirmRecovery();
    // Follows at once, with no turn of the event loop in between, so it is the first run's own
    // state that has to refuse the second one.
    page->openRecovery();
    page->confirmRecovery();
    EXPECT_TRUE(runUntil([&] { return !page->isOperationInProgress(); }));
    // A second run, whether beside the first or queued behind it, would show up as another Cmd04
    // or another erase.
    EXPECT_EQ(sent(HIDCmd::code::recovery), 1);
    EXPECT_EQ(eraser->eraseCount(), 1);
}
