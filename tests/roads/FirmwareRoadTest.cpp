#include "MediaRoadFixture.h"

#include "app/window/MenuBarContent.h"
#include "firmware/page/FirmwareDashboardModel.h"
#include "maker-server/FirmwareCatalogue.h"

#include <QAction>
#include <QDirIterator>
#include <QPointer>
#include <QSignalSpy>

#include <csignal>

using namespace korvel;
using namespace korvel::test;

namespace {

// The Device page's firmware update through the whole application: the server offers newer
// firmware with its language pack, the user updates from the Device page, and the device comes
// back on the new version with the pack in its `Lang` folder.
class FirmwareRoad : public MediaRoadFixture {
protected:
    FirmwareDashboardModel* firmwarePage() { return pageModel<FirmwareDashboardModel>(); }

    // Turns in bigger steps of device time: the device's flash and the reconnect wait take minutes.
    bool runLong(const std::function<bool()>& pred, int realMs = 120000)
    {
        return waitUntil(
            [&] {
                step(200ms);
                return pred();
            },
            realMs);
    }

    // The files under the volume's Lang folder, relative to it.
    QStringList langFiles() const
    {
        QStringList out;
        const QString root = volumePath() + QStringLiteral("/Lang");
        QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            out << it.next().mid(root.size() + 1);
        out.sort();
        return out;
    }

    // The files under the volume, relative to it.
    QStringList volumeFiles() const
    {
        QStringList out;
        QDirIterator it(volumePath(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            out << it.next().mid(volumePath().size() + 1);
        out.sort();
        return out;
    }

    // The text of the named item inside the named layer.
    QString textIn(const char* layer, const char* name) const
    {
        QQuickItem* found = findItem(item(layer), QString::fromLatin1(name));
        return found ? found->property("text").toString() : QString();
    }

    // A photo the user imported before, on the volume before Korvel starts.
    void photoOnTheVolume(const QString& name)
    {
        ASSERT_TRUE(QDir().mkpath(volumePath() + QStringLiteral("/photo")));
        QFile photo(volumePath() + QStringLiteral("/photo/") + name);
        ASSERT_TRUE(photo.open(QIODevice::WriteOnly));
        photo.write("an earlier photo");
    }

    // The recovery data the server hands out: media folders inside one wrapper folder, with the
    // packer's "__MACOSX" folder beside it.
    qint64 recoveryData(const QString& version)
    {
        return server->catalogue().addMetadata(version,
            { { QStringLiteral("factory/photo/welcome.jpg"), QByteArray("welcome") },
                { QStringLiteral("factory/video/intro.mp4"), QByteArray("intro") },
                { QStringLiteral("factory/Ani_bg/waves.bin"), QByteArray("waves") },
                { QStringLiteral("__MACOSX/factory/._welcome.jpg"), QByteArray("x") } });
    }

    // Opens the Device page, asks for a recovery and confirms it.
    void recoverFromTheDevicePage()
    {
        ASSERT_TRUE(openPage("firmware"));
        FirmwareDashboardModel* fw = firmwarePage();
        ASSERT_NE(fw, nullptr);
        ASSERT_TRUE(runUntil([&] { return shows("recoveryRow"); }));
        ASSERT_TRUE(click("recoveryRow"));
        ASSERT_TRUE(runUntil([&] { return shows("recoveryConfirmLayer"); }));
        shot(QStringLiteral("5-06-recovery-confirm"));
        ASSERT_TRUE(clickIn("recoveryConfirmLayer", "confirmButton"));
        ASSERT_TRUE(runLong([&] {
            return fw->isOperationInProgress() || fw->recoveryResult() != FirmwareDashboardModel::RecoveryResult::None;
        }));
    }

    // Starts the device on firmware with a photo of the user's on its volume, recovers it from the
    // Device page and waits for the page's success notice; fw is the page's model.
    void recoverUntilTheNotice(const QString& firmware, bool dualMode, FirmwareDashboardModel*& fw)
    {
        ASSERT_NO_FATAL_FAILURE(photoOnTheVolume(QStringLiteral("mine.jpg")));
        start(firmware);
        ASSERT_EQ(app->hidManager().dualModeSession(), dualMode);
        device().clearReceivedFrames();

        ASSERT_NO_FATAL_FAILURE(recoverFromTheDevicePage());
        fw = firmwarePage();
        ASSERT_NE(fw, nullptr);
        ASSERT_TRUE(runLong([&] { return !fw->isOperationInProgress(); }));
        EXPECT_EQ(fw->recoveryResult(), FirmwareDashboardModel::RecoveryResult::Success)
            << fw->recoveryResultMessage().toStdString();
        EXPECT_EQ(fw->isDualModeRecovery(), dualMode);
        ASSERT_TRUE(runUntil([&] { return shows("recoveryResultLayer"); }));
    }

    // Turns until the update has sent Cmd03, the first storage command of the device's update.
    bool runUntilTheUpdateReachesTheDevice()
    {
        return runLong([&] { return device().receivedCommands().contains(HIDCmd::code::firmwareUpdate); });
    }

    // Opens the Device page and starts the update the page offers.
    void updateFromTheDevicePage()
    {
        ASSERT_TRUE(openPage("firmware"));
        FirmwareDashboardModel* fw = firmwarePage();
        ASSERT_NE(fw, nullptr);
        ASSERT_TRUE(runUntil([&] { return fw->offersUpdate(); }));
        shot(QStringLiteral("5-01-device-page-offers-update"));
        // "Update Now" on an update already on offer starts it at once.
        ASSERT_TRUE(click("updateNowButton"));
        ASSERT_TRUE(runLong([&] {
            return fw->isOperationInProgress() || fw->updateDialog() != FirmwareDashboardModel::UpdateDialog::None;
        })) << fw->updateDialogMessage().toStdString();
    }
};

} // namespace

// The dual-mode device: the update goes through the storage hand-over, the device flashes and
// returns on 3.1.0, the version 2 language pack sits in Lang, and nothing was written while the
// device owned its storage.
TEST_F(FirmwareRoad, TheDualModeDeviceIsUpdatedWithItsLanguagePack)
{
    auto& catalogue = server->catalogue();
    const qint64 id = catalogue.addFirmware(QStringLiteral("3.1.0"), 256 * 1024);
    catalogue.addLanguagePackV2(QStringLiteral("3.1.0"), QStringLiteral("2.4"),
        { { QStringLiteral("strings/en.json"), QByteArray("{\"hello\":\"Hello\"}") },
            { QStringLiteral("strings/de.json"), QByteArray("{\"hello\":\"Hallo\"}") } });
    start(QStringLiteral("3.0.0"));
    ASSERT_TRUE(app->hidManager().dualModeSession());

    ASSERT_NO_FATAL_FAILURE(updateFromTheDevicePage());
    FirmwareDashboardModel* fw = firmwarePage();
    ASSERT_NE(fw, nullptr);
    shot(QStringLiteral("5-02-dual-mode-update-under-way"));
    ASSERT_TRUE(runLong([&] { return !fw->isOperationInProgress(); }));
    EXPECT_EQ(fw->updateDialog(), FirmwareDashboardModel::UpdateDialog::DualModeSuccess)
        << fw->updateDialogMessage().toStdString();
    ASSERT_TRUE(runLong([&] { return app->hidManager().firmwareVersion() == QStringLiteral("3.1.0"); }));
    EXPECT_EQ(device().firmwareVersion(), QStringLiteral("3.1.0"));
    shot(QStringLiteral("5-03-dual-mode-updated"));

    EXPECT_TRUE(requests().contains(QStringLiteral("GET /api/firmware/%1/download/").arg(id)))
        << requests().join(u'\n').toStdString();
    const QStringList lang = langFiles();
    EXPECT_TRUE(lang.contains(QStringLiteral("strings/en.json"))) << lang.join(u' ').toStdString();
    EXPECT_TRUE(lang.contains(QStringLiteral("strings/de.json"))) << lang.join(u' ').toStdString();
    // The device took update.bin in.
    EXPECT_FALSE(QFile::exists(volumePath() + QStringLiteral("/update.bin")));
    const auto commands = device().receivedCommands();
    EXPECT_TRUE(commands.contains(HIDCmd::code::firmwareUpdate));
    EXPECT_TRUE(commands.contains(HIDCmd::code::reloadFirmware));
    EXPECT_GT(commands.indexOf(HIDCmd::code::reloadFirmware), commands.indexOf(HIDCmd::code::firmwareUpdate));
}

// The older device on a first-generation firmware (version 1 language packs): the raw Cmd03 shows its volume,
// update.bin and the version 1 language pack are copied with Lang/.done last, the volume is ejected, and the device
// comes back on its old version asking for a tap on its screen. The update goes on through the tap (here from the
// window's own strip) and the flash that follows, both links gone for far longer than the dashboard's 2 s: the
// window and the Device page stay, and the page says the device runs 1.5.0.
TEST_F(FirmwareRoad, TheOlderDeviceIsUpdatedWithItsLanguagePackAfterTheTap)
{
    auto& catalogue = server->catalogue();
    const qint64 id = catalogue.addFirmware(QStringLiteral("1.5.0"), 128 * 1024);
    catalogue.addLanguagePack(QStringLiteral("1.5.0"),
        { { QStringLiteral("en"), QByteArray("hello") }, { QStringLiteral("de"), QByteArray("hallo") } });
    start(QStringLiteral("1.4.0"));
    ASSERT_FALSE(app->hidManager().dualModeSession());

    ASSERT_NO_FATAL_FAILURE(updateFromTheDevicePage());
    const QPointer<FirmwareDashboardModel> fw = firmwarePage();
    ASSERT_NE(fw, nullptr);
    ASSERT_TRUE(runLong([&] { return !fw || fw->updateDialog() != FirmwareDashboardModel::UpdateDialog::None; }));
    ASSERT_TRUE(fw);
    EXPECT_EQ(fw->updateDialog(), FirmwareDashboardModel::UpdateDialog::UpdateSuccess)
        << fw->updateDialogMessage().toStdString();
    EXPECT_TRUE(fw->isOperationInProgress()) << "the update waits for the tap";
    EXPECT_TRUE(device().awaitingTap());
    EXPECT_EQ(device().firmwareVersion(), QStringLiteral("1.4.0"));
    EXPECT_TRUE(requests().contains(QStringLiteral("GET /api/firmware/%1/download/").arg(id)))
        << requests().join(u'\n').toStdString();
    EXPECT_TRUE(device().receivedCommands().contains(HIDCmd::code::firmwareUpdate));
    // The pack landed in Lang, finished by its marker.
    const QStringList lang = langFiles();
    EXPECT_TRUE(lang.contains(QStringLiteral(".done"))) << lang.join(u' ').toStdString();
    EXPECT_GE(lang.size(), 3) << lang.join(u' ').toStdString();
    ASSERT_TRUE(runUntil([&] { return shows("updateDialogLayer"); }));
    shot(QStringLiteral("5-04-older-device-tap-the-screen"));

    ASSERT_TRUE(click("simulatedTapButton"));
    ASSERT_TRUE(runLong([&] { return !fw || !fw->isOperationInProgress(); }));
    ASSERT_TRUE(fw) << "the Device page went away during the flash";
    EXPECT_EQ(fw->updateDialog(), FirmwareDashboardModel::UpdateDialog::DualModeSuccess);
    EXPECT_EQ(fw->updateDialogMessage(), QStringLiteral("Firmware updated to 1.5.0."));
    EXPECT_EQ(app->hidManager().firmwareVersion(), QStringLiteral("1.5.0"));
    EXPECT_EQ(device().firmwareVersion(), QStringLiteral("1.5.0"));
    EXPECT_TRUE(window()->isVisible());
    EXPECT_FALSE(capture.containsPart(QStringLiteral("triggerWarning")));
    EXPECT_FALSE(capture.containsPart(QStringLiteral("main window isVisible=false")));
    ASSERT_TRUE(runUntil([&] { return shows("updateDialogLayer"); }));
    shot(QStringLiteral("5-05-older-device-updated"));
    ASSERT_TRUE(clickIn("updateDialogLayer", "confirmButton"));
    ASSERT_TRUE(runUntil([&] { return fw->updateDialog() == FirmwareDashboardModel::UpdateDialog::None; }));
}

// Unplugged while the dual-mode device is being updated: the U1 failure stays in front of the user,
// with the window and the Device page, however long the device stays away, until they close it;
// then, the device still away, the window goes as after any unplug.
TEST_F(FirmwareRoad, TheFailureOfAnUnpluggedUpdateStaysUntilItIsClosed)
{
    auto& catalogue = server->catalogue();
    const qint64 id = catalogue.addFirmware(QStringLiteral("3.1.0"), 256 * 1024);
    catalogue.addLanguagePackV2(QStringLiteral("3.1.0"), QStringLiteral("2.4"),
        { { QStringLiteral("strings/en.json"), QByteArray("{\"hello\":\"Hello\"}") } });
    start(QStringLiteral("3.0.0"));
    // The download waits, so that the cable goes while the update runs.
    const std::string download = "/api/firmware/" + std::to_string(id) + "/download/";
    server->knobs().hold(download);
    ASSERT_NO_FATAL_FAILURE(updateFromTheDevicePage());
    const QPointer<FirmwareDashboardModel> fw = firmwarePage();
    ASSERT_NE(fw, nullptr);
    ASSERT_TRUE(runUntil([&] {
        return !requests().filter(QStringLiteral(" ") + QString::fromStdString(download)).isEmpty();
    })) << requests().join(u'\n').toStdString();

    device().unplug();
    ASSERT_TRUE(runLong([&] { return !fw || !fw->isOperationInProgress(); }));
    server->knobs().release(download);
    ASSERT_TRUE(fw);
    EXPECT_EQ(fw->updateDialog(), FirmwareDashboardModel::UpdateDialog::DualModeFailed);
    EXPECT_TRUE(fw->updateDialogMessage().endsWith(QStringLiteral("(U1)"))) << fw->updateDialogMessage().toStdString();
    ASSERT_TRUE(runUntil([&] { return !app->usbManager().isConnected(); }));

    // Long past the dashboard's 2 s with both links gone.
    runFor(10s);
    ASSERT_TRUE(fw) << "the Device page went away with its failure";
    EXPECT_EQ(fw->updateDialog(), FirmwareDashboardModel::UpdateDialog::DualModeFailed);
    EXPECT_TRUE(window()->isVisible());
    EXPECT_TRUE(shows("updateDialogLayer"));
    EXPECT_TRUE(capture.contains(
        QStringLiteral("[MainDashboardView] device gone — waiting until the failure shown is dismissed")));
    EXPECT_FALSE(capture.containsPart(QStringLiteral("triggerWarning")));
    shot(QStringLiteral("7-06-unplugged-update-failure-stays"));

    ASSERT_TRUE(clickIn("updateDialogLayer", "closeButton"));
    ASSERT_TRUE(runUntil([&] { return !window()->isVisible(); }));
    EXPECT_TRUE(capture.contains(QStringLiteral("[MainDashboardView] triggerWarning — ordering out main window")));
}

// Recovery of the dual-mode device from the Device page: the server is asked first, the language
// pack of the running firmware and the recovery data come down, Cmd04 puts the device into
// recovery, the volume is erased and refilled, Cmd0B ends the recovery, and the page says so.
TEST_F(FirmwareRoad, TheDualModeDeviceIsRecoveredFromTheDevicePage)
{
    server->catalogue().addLanguagePackV2(QStringLiteral("3.0.0"), QStringLiteral("2.4"),
        { { QStringLiteral("strings/en.json"), QByteArray("{\"hello\":\"Hello\"}") } });
    const qint64 data = recoveryData(QStringLiteral("3.0.0"));
    FirmwareDashboardModel* fw = nullptr;
    ASSERT_NO_FATAL_FAILURE(recoverUntilTheNotice(QStringLiteral("3.0.0"), true, fw));
    EXPECT_EQ(
        textIn("recoveryResultLayer", "message"), QStringLiteral("Format complete. Device storage has been reset."));
    shot(QStringLiteral("5-07-dual-mode-recovered"));

    // The server: reachable, then the pack and the recovery data.
    const QStringList asked = requests();
    EXPECT_TRUE(asked.contains(QStringLiteral("GET /api/metadata/latest/"))) << asked.join(u'\n').toStdString();
    EXPECT_TRUE(asked.contains(QStringLiteral("GET /api/metadata/%1/download/").arg(data)))
        << asked.join(u'\n').toStdString();
    // The device: Cmd04 first, Cmd0B at the end.
    const auto commands = device().receivedCommands();
    ASSERT_TRUE(commands.contains(HIDCmd::code::recovery));
    ASSERT_TRUE(commands.contains(HIDCmd::code::recoveryEnd));
    EXPECT_GT(commands.indexOf(HIDCmd::code::recoveryEnd), commands.indexOf(HIDCmd::code::recovery));
    // The volume: erased (the earlier photo is gone) and refilled from the data's wrapper folder,
    // with the pack in Lang and nothing of the packer's.
    const QStringList files = volumeFiles();
    EXPECT_FALSE(files.contains(QStringLiteral("photo/mine.jpg"))) << files.join(u' ').toStdString();
    EXPECT_TRUE(files.contains(QStringLiteral("photo/welcome.jpg"))) << files.join(u' ').toStdString();
    EXPECT_TRUE(files.contains(QStringLiteral("video/intro.mp4"))) << files.join(u' ').toStdString();
    EXPECT_TRUE(files.contains(QStringLiteral("Ani_bg/waves.bin"))) << files.join(u' ').toStdString();
    EXPECT_TRUE(files.contains(QStringLiteral("Lang/strings/en.json"))) << files.join(u' ').toStdString();
    EXPECT_TRUE(files.filter(QStringLiteral("MACOSX")).isEmpty()) << files.join(u' ').toStdString();
    EXPECT_FALSE(device().storageGrantedToHost());

    // The notice's OK ends it; the page is the Device page again.
    ASSERT_TRUE(clickIn("recoveryResultLayer", "confirmButton"));
    ASSERT_TRUE(runUntil([&] {
        return fw->recoveryResult() == FirmwareDashboardModel::RecoveryResult::None && !shows("recoveryResultLayer");
    }));
}

// Recovery of the older device: Cmd04 without a reply, the volume shows, is erased and refilled,
// Lang/.done is written and the volume ejected; the page then asks for a tap on the device's
// screen, and the tap brings the device back over HID and the dialog goes.
TEST_F(FirmwareRoad, TheOlderDeviceIsRecoveredAndComesBackAfterTheTap)
{
    server->catalogue().addLanguagePack(QStringLiteral("1.4.0"),
        { { QStringLiteral("en"), QByteArray("hello") }, { QStringLiteral("de"), QByteArray("hallo") } });
    const qint64 data = recoveryData(QStringLiteral("1.4.0"));
    FirmwareDashboardModel* fw = nullptr;
    ASSERT_NO_FATAL_FAILURE(recoverUntilTheNotice(QStringLiteral("1.4.0"), false, fw));
    EXPECT_EQ(textIn("recoveryResultLayer", "message"),
        QStringLiteral("Format complete. Device storage has been reset. Press the device screen to exit."));
    shot(QStringLiteral("5-08-older-device-recovered-tap-the-screen"));

    EXPECT_TRUE(requests().contains(QStringLiteral("GET /api/metadata/%1/download/").arg(data)))
        << requests().join(u'\n').toStdString();
    EXPECT_TRUE(device().receivedCommands().contains(HIDCmd::code::recovery));
    EXPECT_FALSE(device().receivedCommands().contains(HIDCmd::code::recoveryEnd));
    const QStringList files = volumeFiles();
    EXPECT_FALSE(files.contains(QStringLiteral("photo/mine.jpg"))) << files.join(u' ').toStdString();
    EXPECT_TRUE(files.contains(QStringLiteral("photo/welcome.jpg"))) << files.join(u' ').toStdString();
    EXPECT_TRUE(files.contains(QStringLiteral("Lang/.done"))) << files.join(u' ').toStdString();
    EXPECT_GE(files.filter(QStringLiteral("Lang/")).size(), 3) << files.join(u' ').toStdString();
    EXPECT_TRUE(device().isVolumeEjected());
    EXPECT_TRUE(device().inRecoveryMode());

    // The tap: back over HID, and the dialog goes.
    ASSERT_TRUE(device().tapAfterRecovery());
    ASSERT_TRUE(runLong([&] { return app->hidManager().isConnected() && app->hidManager().postPairingDone(); }));
    EXPECT_FALSE(device().inRecoveryMode());
    ASSERT_TRUE(runUntil([&] {
        return fw->recoveryResult() == FirmwareDashboardModel::RecoveryResult::None && !shows("recoveryResultLayer");
    }));
    shot(QStringLiteral("5-09-older-device-back-after-recovery"));
}

// Quit from the tray while the dual-mode device is being updated: refused with the in-progress
// alert, nothing else changes, and the update runs to its end; a quit afterwards goes ahead.
TEST_F(FirmwareRoad, QuitDuringTheDualModeUpdateIsRefusedAndTheUpdateFinishes)
{
    auto& catalogue = server->catalogue();
    catalogue.addFirmware(QStringLiteral("3.1.0"), 256 * 1024);
    catalogue.addLanguagePackV2(QStringLiteral("3.1.0"), QStringLiteral("2.4"),
        { { QStringLiteral("strings/en.json"), QByteArray("{\"hello\":\"Hello\"}") } });
    start(QStringLiteral("3.0.0"));
    ASSERT_NO_FATAL_FAILURE(updateFromTheDevicePage());
    FirmwareDashboardModel* fw = firmwarePage();
    ASSERT_NE(fw, nullptr);
    ASSERT_TRUE(runUntilTheUpdateReachesTheDevice());

    QSignalSpy terminate(&app->launchDelegate(), &AppLaunchDelegate::terminate);
    QSignalSpy refused(&app->launchDelegate(), &AppLaunchDelegate::quitCancelled);
    MenuBarContent* tray = app->shell()->menuBar();
    ASSERT_NE(tray, nullptr);
    tray->quitAction()->trigger();
    ASSERT_TRUE(runUntil([&] { return refused.count() == 1 && shows("alertLayer"); }));
    EXPECT_TRUE(app->alerts().message().endsWith(QStringLiteral("Please wait until it finishes.")))
        << app->alerts().message().toStdString();
    EXPECT_EQ(app->alerts().buttons(), QStringList { QStringLiteral("OK") });
    EXPECT_TRUE(fw->isOperationInProgress());
    shot(QStringLiteral("7-04-quit-refused-during-the-update"));
    ASSERT_TRUE(clickIn("alertLayer", "alertButton0"));
    ASSERT_TRUE(runUntil([&] { return !app->alerts().isPresented(); }));

    // The update goes on to its end.
    ASSERT_TRUE(runLong([&] { return !fw->isOperationInProgress(); }));
    EXPECT_EQ(fw->updateDialog(), FirmwareDashboardModel::UpdateDialog::DualModeSuccess)
        << fw->updateDialogMessage().toStdString();
    ASSERT_TRUE(runLong([&] { return app->hidManager().firmwareVersion() == QStringLiteral("3.1.0"); }));
    EXPECT_EQ(device().firmwareVersion(), QStringLiteral("3.1.0"));
    EXPECT_EQ(terminate.count(), 0);
    EXPECT_TRUE(capture.containsPart(QStringLiteral("answered: cancel")));

    // Once it has ended, Quit goes ahead.
    tray->quitAction()->trigger();
    ASSERT_TRUE(runLong([&] { return terminate.count() == 1; }));
}

// Ctrl+Q while the dual-mode device is being updated, by the keyboard alone, pressed twice: one
// in-progress notice, which takes the keys, and its first Return closes it, with the update going on
// under its progress card.
// Asked again and left open, the notice goes when the update ends: it never says "in progress" over
// the update's result, which then has the keys, and Return closes that too.
TEST_F(FirmwareRoad, CtrlQDuringTheUpdateShowsANoticeThatGivesWayToTheResult)
{
    auto& catalogue = server->catalogue();
    catalogue.addFirmware(QStringLiteral("3.1.0"), 256 * 1024);
    catalogue.addLanguagePackV2(QStringLiteral("3.1.0"), QStringLiteral("2.4"),
        { { QStringLiteral("strings/en.json"), QByteArray("{\"hello\":\"Hello\"}") } });
    start(QStringLiteral("3.0.0"));
    ASSERT_NO_FATAL_FAILURE(updateFromTheDevicePage());
    FirmwareDashboardModel* fw = firmwarePage();
    ASSERT_NE(fw, nullptr);
    ASSERT_TRUE(runUntilTheUpdateReachesTheDevice());
    ASSERT_TRUE(runUntil([&] { return shows("updateProgressLayer"); }));
    QSignalSpy terminate(&app->launchDelegate(), &AppLaunchDelegate::terminate);
    QSignalSpy refused(&app->launchDelegate(), &AppLaunchDelegate::quitCancelled);

    // Whatever the update shows meanwhile, a notice on screen keeps the keys.
    const auto noticeKeepsTheKeys = [&] {
        if (!app->alerts().isPresented())
            return true;
        QQuickItem* layer = item("alertLayer");
        QQuickItem* focused = window()->activeFocusItem();
        return layer && focused && layer->isAncestorOf(focused);
    };
    bool keysLeftTheNotice = false;

    // Pressed twice, as a person does when nothing seems to happen: one notice.
    QTest::keyClick(window(), Qt::Key_Q, Qt::ControlModifier);
    ASSERT_TRUE(runUntil([&] { return refused.count() == 1 && shows("alertLayer"); }));
    QTest::keyClick(window(), Qt::Key_Q, Qt::ControlModifier);
    ASSERT_TRUE(runUntil([&] { return refused.count() == 2; }));
    EXPECT_EQ(app->alerts().message(),
        QStringLiteral("A device update or recovery is in progress. Please wait until it finishes."));
    // The progress moves on under the notice.
    const double fraction = fw->progressFraction();
    ASSERT_TRUE(runLong([&] {
        keysLeftTheNotice = keysLeftTheNotice || !noticeKeepsTheKeys();
        return fw->progressFraction() != fraction || !fw->isOperationInProgress();
    }));
    EXPECT_FALSE(keysLeftTheNotice);
    QTest::keyClick(window(), Qt::Key_Return);
    step();
    EXPECT_FALSE(app->alerts().isPresented()) << "the first Return did not close the notice";

    QTest::keyClick(window(), Qt::Key_Q, Qt::ControlModifier);
    ASSERT_TRUE(runUntil([&] { return refused.count() == 3 && app->alerts().isPresented(); }));
    ASSERT_TRUE(runLong([&] {
        keysLeftTheNotice = keysLeftTheNotice || !noticeKeepsTheKeys();
        return !fw->isOperationInProgress();
    }));
    EXPECT_FALSE(keysLeftTheNotice);
    EXPECT_EQ(fw->updateDialog(), FirmwareDashboardModel::UpdateDialog::DualModeSuccess)
        << fw->updateDialogMessage().toStdString();
    ASSERT_TRUE(runUntil([&] { return !app->alerts().isPresented() && shows("updateDialogLayer"); }))
        << app->alerts().message().toStdString();
    settleAnimations(300);
    EXPECT_FALSE(shows("alertLayer"));
    shot(QStringLiteral("7-08-update-result-after-a-refused-quit"));
    QTest::keyClick(window(), Qt::Key_Return);
    ASSERT_TRUE(runUntil([&] { return fw->updateDialog() == FirmwareDashboardModel::UpdateDialog::None; }));
    EXPECT_EQ(terminate.count(), 0);
}

// The system asks Korvel to end (SIGTERM) while the dual-mode device is being updated. Nobody is
// there to read a refusal: the quit is put off without a notice, the update runs to its end with
// the device back on its new firmware, and only then does Korvel quit, as the log tells.
TEST_F(FirmwareRoad, SIGTERMDuringTheUpdateIsCarriedOutOnceTheUpdateHasEnded)
{
    auto& catalogue = server->catalogue();
    catalogue.addFirmware(QStringLiteral("3.1.0"), 256 * 1024);
    catalogue.addLanguagePackV2(QStringLiteral("3.1.0"), QStringLiteral("2.4"),
        { { QStringLiteral("strings/en.json"), QByteArray("{\"hello\":\"Hello\"}") } });
    start(QStringLiteral("3.0.0"));
    ASSERT_NO_FATAL_FAILURE(updateFromTheDevicePage());
    FirmwareDashboardModel* fw = firmwarePage();
    ASSERT_NE(fw, nullptr);
    ASSERT_TRUE(runUntilTheUpdateReachesTheDevice());
    bool reloadedAtTheEnd = false;
    QSignalSpy terminate(&app->launchDelegate(), &AppLaunchDelegate::terminate);
    QObject::connect(&app->launchDelegate(), &AppLaunchDelegate::terminate, &app->launchDelegate(),
        [&] { reloadedAtTheEnd = device().receivedCommands().contains(HIDCmd::code::reloadFirmware); });

    ::raise(SIGTERM);
    ASSERT_TRUE(runUntil([&] {
        return capture.contains(
            QStringLiteral("[Launch] quit (SIGTERM) put off until the device update or recovery has ended"));
    }));
    runFor(2s);
    EXPECT_EQ(terminate.count(), 0);
    EXPECT_FALSE(app->alerts().isPresented());
    EXPECT_TRUE(fw->isOperationInProgress());

    ASSERT_TRUE(runLong([&] { return terminate.count() == 1; }));
    EXPECT_TRUE(reloadedAtTheEnd) << "Korvel ended before the device had its new firmware";
    EXPECT_FALSE(coordinator.isFirmwareOperationActive());
    EXPECT_TRUE(
        capture.contains(QStringLiteral("[Launch] the device update or recovery has ended — quitting (SIGTERM)")));
    EXPECT_FALSE(capture.containsPart(QStringLiteral("answered: cancel")));
}

// On a desktop without a tray, closing the window during the update asks the same as the tray's
// Quit: refused with the in-progress alert, the window stays and the update runs to its end; Ctrl+Q
// afterwards quits.
TEST_F(FirmwareRoad, ClosingTheWindowWithoutATrayDuringTheUpdateIsRefused)
{
    auto& catalogue = server->catalogue();
    catalogue.addFirmware(QStringLiteral("3.1.0"), 256 * 1024);
    catalogue.addLanguagePackV2(QStringLiteral("3.1.0"), QStringLiteral("2.4"),
        { { QStringLiteral("strings/en.json"), QByteArray("{\"hello\":\"Hello\"}") } });
    trayHosts.setPresent(false);
    start(QStringLiteral("3.0.0"));
    ASSERT_NO_FATAL_FAILURE(updateFromTheDevicePage());
    FirmwareDashboardModel* fw = firmwarePage();
    ASSERT_NE(fw, nullptr);
    ASSERT_TRUE(runUntilTheUpdateReachesTheDevice());

    QSignalSpy terminate(&app->launchDelegate(), &AppLaunchDelegate::terminate);
    QSignalSpy refused(&app->launchDelegate(), &AppLaunchDelegate::quitCancelled);
    window()->close();
    ASSERT_TRUE(runUntil([&] { return refused.count() == 1 && shows("alertLayer"); }));
    EXPECT_TRUE(window()->isVisible());
    EXPECT_TRUE(app->alerts().message().endsWith(QStringLiteral("Please wait until it finishes.")))
        << app->alerts().message().toStdString();
    ASSERT_TRUE(clickIn("alertLayer", "alertButton0"));
    ASSERT_TRUE(runUntil([&] { return !app->alerts().isPresented(); }));

    ASSERT_TRUE(runLong([&] { return !fw->isOperationInProgress(); }));
    EXPECT_EQ(fw->updateDialog(), FirmwareDashboardModel::UpdateDialog::DualModeSuccess)
        << fw->updateDialogMessage().toStdString();
    EXPECT_EQ(terminate.count(), 0);
    EXPECT_TRUE(window()->isVisible());

    QTest::keyClick(window(), Qt::Key_Q, Qt::ControlModifier);
    ASSERT_TRUE(runLong([&] { return terminate.count() == 1; }));
}

// The computer announces sleep while the dual-mode device is being updated. The update owns the
// storage, so the coordinator has nothing to hand back: the sleep is let through at once without
// a storage command of its own, and after the wake the update runs to its end.
TEST_F(FirmwareRoad, SleepDuringTheDualModeUpdateIsLetThroughAndTheUpdateFinishes)
{
    auto& catalogue = server->catalogue();
    catalogue.addFirmware(QStringLiteral("3.1.0"), 256 * 1024);
    catalogue.addLanguagePackV2(QStringLiteral("3.1.0"), QStringLiteral("2.4"),
        { { QStringLiteral("strings/en.json"), QByteArray("{\"hello\":\"Hello\"}") } });
    start(QStringLiteral("3.0.0"));
    ASSERT_EQ(inhibitor.heldOfKind(SleepInhibitor::Kind::sleepDelay), 1);
    ASSERT_NO_FATAL_FAILURE(updateFromTheDevicePage());
    FirmwareDashboardModel* fw = firmwarePage();
    ASSERT_NE(fw, nullptr);
    ASSERT_TRUE(runUntilTheUpdateReachesTheDevice());
    // The update keeps the computer from idling into sleep while it runs.
    EXPECT_EQ(inhibitor.heldOfKind(SleepInhibitor::Kind::idleBlock), 1);

    power.sleep();
    ASSERT_TRUE(runUntil([&] { return inhibitor.heldOfKind(SleepInhibitor::Kind::sleepDelay) == 0; }));
    EXPECT_TRUE(fw->isOperationInProgress());
    EXPECT_TRUE(capture.containsPart(QStringLiteral("[StorageAccess] ready to sleep")));
    shot(QStringLiteral("7-05-sleep-during-the-update"));

    power.wake();
    ASSERT_TRUE(runUntil([&] { return inhibitor.heldOfKind(SleepInhibitor::Kind::sleepDelay) == 1; }));
    ASSERT_TRUE(runLong([&] { return !fw->isOperationInProgress(); }));
    EXPECT_EQ(fw->updateDialog(), FirmwareDashboardModel::UpdateDialog::DualModeSuccess)
        << fw->updateDialogMessage().toStdString();
    ASSERT_TRUE(runLong([&] { return app->hidManager().firmwareVersion() == QStringLiteral("3.1.0"); }));
    EXPECT_EQ(inhibitor.heldOfKind(SleepInhibitor::Kind::idleBlock), 0);
    // Between Cmd03 and Cmd0C only the update spoke about the storage.
    const auto commands = device().receivedCommands();
    const qsizetype from = commands.indexOf(HIDCmd::code::firmwareUpdate);
    const qsizetype to = commands.indexOf(HIDCmd::code::reloadFirmware);
    ASSERT_GT(to, from);
    for (qsizetype i = from; i < to; ++i)
        EXPECT_NE(commands[i], HIDCmd::code::storageLeave) << i;
}
