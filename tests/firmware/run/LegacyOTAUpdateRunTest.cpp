/*
 * Runs the legacy OTA update against a simulated device and checks the result together with the
 * trail it leaves: log lines, progress values, volume operations and the frames the device
 * received. runUpdate() starts the run, lets a callback act at the moment the tap is asked for,
 * waits for the end and stores the outcome, which kind() reduces to success or failure. Tests set
 * the device's knobs, or unplug it, before calling runUpdate(); the callback is the place for what
 * happens during the run. The rows about the tap share one parameterized body, while the remaining
 * tests cover the full successful sequence and the runs that fail without a tap.
 */
#include "DeviceUpdateFixture.h"

using namespace korvel;
using namespace std::chrono_literals;

namespace {

// How an update on the OTA path ends, as the page shows it.
enum class OTAEnd { updateSuccess, updateFailed };

// The older device (firmware 1.4) updated to 1.5 through its OTA mode.
class LegacyOTAUpdateRunTest : public test::DeviceUpdateFixture {
public:
    // Puts a marker from an earlier update on the volume, so that a run has something to remove.
    // Without it the "marker removed" step would not be recorded, and a missing marker after a
    // failed copy would prove nothing.
    void prepareVolume() override
    {
        QDir(volumePath).mkpath(QStringLiteral("Lang"));
        QFile marker(QDir(volumePath).filePath(QStringLiteral("Lang/.done")));
        ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    }
    QString initialVersion() const override { return QStringLiteral("1.4"); }
    QString targetVersion() const override { return QStringLiteral("1.5"); }

    // Runs the update to its end; atTapPrompt: what the user does once the run asks for a tap on the
    // device's screen (nothing: the run waits on its own).
    void runUpdate(const std::function<void()>& atTapPrompt = {})
    {
        // One test calls this twice, so the log and the start time are reset here; otherwise the
        // second run would be judged by the first one's lines.
        lines.clear();
        started = clock.now();
        auto running = test::start(run->runLegacyOtaUpdate(update, logger()));
        // The first wait also ends when the run is done: a run that fails before asking for a tap
        // leaves promptedAt empty and skips the callback instead of waiting for a prompt that
        // cannot come.
        if (atTapPrompt) {
            ASSERT_TRUE(runUntil([&] { return running.done() || sink.tapPromptShown; }));
            if (!running.done()) {
                promptedAt = clock.now();
                atTapPrompt();
            }
        }
        ASSERT_TRUE(runUntil([&] { return running.done(); }));
        outcome = running.value();
        // Polled after the run has ended and before the tests read oracle->flagged().
        oracle->poll();
    }
    void tap() { device->tapScreen(); }
    // The outcome is an optional around a result that holds either a value or an error. Empty
    // means no run has finished; an error counts as updateFailed, and its code is checked on the
    // way, so a test that asks for the kind of a failed run also verifies otaFailed.
    std::optional<OTAEnd> kind() const
    {
        if (!outcome)
            return std::nullopt;
        if (*outcome)
            return OTAEnd::updateSuccess;
        EXPECT_EQ(outcome->error(), FirmwareUpdateError::of(FirmwareUpdateError::Code::otaFailed));
        return OTAEnd::updateFailed;
    }
    // Commands as hex without a prefix, in the order the device lists them. A test that wants just
    // the run's own commands clears the received frames first.
    QStringList sentCommands() const
    {
        QStringList out;
        for (const auto c : device->receivedCommands())
            out << QString::number(c, 16);
        return out;
    }
    // The last line starting with FAILED, whether a colon follows ("FAILED: device...") or not
    // ("FAILED copying..."). Without such a line the string is null, so a comparison with an
    // expected text fails.
    QString failureLine() const
    {
        const QStringList failed = updateLines().filter(QRegularExpression(QStringLiteral("^FAILED")));
        return failed.isEmpty() ? QString() : failed.last();
    }

    // Clock time at the start of the latest run; the difference to clock.now() is the time the run
    // spent waiting.
    Nanos started { 0 };
    // Clock time at which the tap callback was called; empty if the run ended first.
    std::optional<Nanos> promptedAt;
};

// What follows the request to tap the screen, and how the run ends.
struct TapRow {
    const char* name;
    // Called once, when the prompt shows; it must be set, as the test body calls it without a
    // check.
    std::function<void(LegacyOTAUpdateRunTest&)> atPrompt;
    // Changes the device before the run starts; empty leaves the knobs at their defaults.
    std::function<void(SimulatedOTAKnobs&)> knobs;
    std::optional<QString> successVersion; // none: the run fails
    // Expected of the prompt after the run in each row, and of the outcome's awaitsTap where the
    // run succeeds.
    bool awaitsTap;
    QString lastLine;
};

// WithParamInterface adds the parameter to a fixture that already has its own base, so these rows
// use the same runUpdate() and kind() as the plain tests.
class LegacyOTATapTest : public LegacyOTAUpdateRunTest, public ::testing::WithParamInterface<TapRow> { };

} // namespace

// The device comes back on 1.4 asking for a tap: the run asks the user for it and waits on through
// the flash the tap starts, until the device reports 1.5.
TEST_F(LegacyOTAUpdateRunTest, CopiesEjectsAndWaitsThroughTheTapUntilTheDeviceRunsTheNewVersion)
{
    // Drops earlier frames, so that the count of firmwareUpdate commands below belongs to this run
    // alone.
    device->clearReceivedFrames();
    runUpdate([this] {
        EXPECT_TRUE(device->awaitingTap());
        EXPECT_EQ(sink.shown, std::nullopt) << "no bar while the tap is asked for";
        tap();
    });
    EXPECT_EQ(kind(), OTAEnd::updateSuccess);
    EXPECT_EQ((*outcome)->version, QStringLiteral("1.5"));
    EXPECT_FALSE((*outcome)->awaitsTap);
    EXPECT_EQ(sink.tapPrompts, 1);
    EXPECT_FALSE(sink.tapPromptShown);
    ASSERT_TRUE(promptedAt.has_value());
    // The tap falls at promptedAt, so a run that ended on the first sight of 1.4, or right after
    // the tap, would show less than the flash time here.
    EXPECT_GE(clock.now() - *promptedAt, device->otaKnobs().flashTime) << "the run waited through the flash";
    EXPECT_EQ(hid->firmwareVersion(), QStringLiteral("1.5"));
    EXPECT_EQ(manager.availableFirmware(), std::nullopt);
    // Exactly one: coming back on 1.4 must not make the run send the OTA command again.
    EXPECT_EQ(device->receivedFrames(HIDCmd::code::firmwareUpdate).size(), 1);
    EXPECT_TRUE(QFile::exists(file(QStringLiteral("Lang/.done"))));
    EXPECT_FALSE(QFile::exists(file(QStringLiteral("update.bin"))));
    EXPECT_EQ(ejector->calls, 1);
    EXPECT_TRUE(oracle->flagged().isEmpty()) << oracle->flagged().front().path.toStdString();

    const QStringList logged = updateLines();
    // Fatal on purpose: the checks below index up to logged[7].
    ASSERT_EQ(logged.size(), 8) << logged.join(u'\n').toStdString();
    EXPECT_EQ(logged[0], QStringLiteral("sending OTA command"));
    EXPECT_EQ(logged[1], QStringLiteral("storage mounted at ") + volumePath);
    // Start and end are compared separately, which leaves the byte count between them open.
    EXPECT_TRUE(logged[2].startsWith(QStringLiteral("copied update.bin (")));
    EXPECT_TRUE(logged[2].endsWith(QStringLiteral(" bytes) and the language pack, Lang/.done written")));
    EXPECT_EQ(logged[3], QStringLiteral("waiting up to 180s for the device to flash and reconnect over HID"));
    EXPECT_EQ(logged[4], QStringLiteral("storage unmounted (device is rebooting)"));
    // The tap gets a 180 s wait of its own, and the reconnect after it another one, so a run may
    // last longer than a single 180 s.
    EXPECT_EQ(logged[5],
        QStringLiteral("device reconnected reporting 1.4, the firmware it had — waiting up to 180s for a tap on its "
                       "screen to flash the update"));
    EXPECT_EQ(
        logged[6], QStringLiteral("device left HID to flash the update — waiting up to 180s for it to reconnect"));
    EXPECT_EQ(logged[7], QStringLiteral("device reconnected reporting 1.5"));

    // The volume polls before it showed raised the card 0.005 each, to 0.88 at the copy; the bar
    // came back after the tap and ended full.
    std::vector<double> polls;
    // The open range drops the starting 0.7 and the copy's 0.88, and a value reported twice in a
    // row counts once.
    for (const double p : progress)
        if (p > 0.7 && p < 0.88 && (polls.empty() || polls.back() != p))
            polls.push_back(p);
    ASSERT_FALSE(polls.empty());
    // The first poll, k = 0, is expected at 0.705, the second at 0.71.
    for (std::size_t k = 0; k < polls.size(); ++k)
        EXPECT_NEAR(polls[k], 0.7 + (k + 1) * 0.005, 1e-9) << k;
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.back(), 1.0);

    // Marker removed, update.bin, Lang, flush, marker written, eject.
    QStringList steps;
    for (const QString& s : recorded()) {
        QString step = s;
        // The order of these branches matters: "delete Lang/.done" also contains " Lang/.done",
        // which in turn contains " Lang". Testing the shorter text first would turn the marker's
        // steps into "Lang".
        if (s.startsWith(QStringLiteral("delete Lang/.done")))
            step = QStringLiteral("marker removed");
        else if (s.endsWith(QStringLiteral(" update.bin")))
            step = QStringLiteral("update.bin");
        else if (s.contains(QStringLiteral(" Lang/.done")))
            step = QStringLiteral("marker");
        else if (s.contains(QStringLiteral(" Lang")))
            step = QStringLiteral("Lang");
        else if (s != QStringLiteral("flush") && s != QStringLiteral("eject"))
            continue; // the volume tracker's own marker
        // Merges neighbours of the same kind, so many files under Lang become one step. A step
        // that came back later would be listed again, which keeps the order check strict.
        if (steps.isEmpty() || steps.last() != step)
            steps << step;
    }
    // The old marker goes first, so a copy that breaks off cannot leave it behind, and the new one
    // follows the flush, so it is not written ahead of the files it vouches for.
    EXPECT_EQ(steps,
        (QStringList { QStringLiteral("marker removed"), QStringLiteral("update.bin"), QStringLiteral("Lang"),
            QStringLiteral("flush"), QStringLiteral("marker"), QStringLiteral("eject") }));
}

TEST_P(LegacyOTATapTest, EndsAsTheDeviceDoes)
{
    const TapRow& row = GetParam();
    // Calling an empty std::function throws, hence the test.
    if (row.knobs)
        row.knobs(device->otaKnobs());
    runUpdate([&] { row.atPrompt(*this); });
    // Shows that a failing row failed after the request to tap and not somewhere earlier.
    ASSERT_TRUE(promptedAt.has_value());
    if (row.successVersion) {
        // Fatal, because the next lines read the value inside the outcome.
        ASSERT_EQ(kind(), OTAEnd::updateSuccess);
        EXPECT_EQ((*outcome)->version, *row.successVersion);
        EXPECT_EQ((*outcome)->awaitsTap, row.awaitsTap);
        // Holds even in the row without a tap, where the device still reports 1.4: the offer is
        // gone once the run succeeds.
        EXPECT_EQ(manager.availableFirmware(), std::nullopt);
    } else {
        EXPECT_EQ(kind(), OTAEnd::updateFailed);
    }
    EXPECT_EQ(sink.tapPromptShown, row.awaitsTap) << "the request to tap stays only while the device may want it";
    ASSERT_FALSE(updateLines().isEmpty());
    EXPECT_EQ(updateLines().last(), row.lastLine) << updateLines().join(u'\n').toStdString();
}

// What counts is whether the version changed after the tap: 9.9.9 in place of 1.5 is a success
// with a warning, while 1.4 again is a failure. Without a tap, 1.4 is a success that still awaits
// one. The names become part of the test names, so they must be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(AfterTheRequest, LegacyOTATapTest,
    ::testing::Values(
        // Nobody taps: after 180 s the run ends with the device keeping the update for a later tap.
        TapRow { "NoTap", [](LegacyOTAUpdateRunTest&) {}, {}, QStringLiteral("1.4"), true,
            QStringLiteral("no tap within 180s — the device keeps the update until its screen is tapped") },
        TapRow { "BackOnAnotherVersion", [](LegacyOTAUpdateRunTest& t) { t.tap(); },
            [](SimulatedOTAKnobs& k) { k.comeback = SimulatedOTAKnobs::Comeback::otherVersion; },
            QStringLiteral("9.9.9"), false,
            QStringLiteral("device reconnected reporting 9.9.9 — WARNING: expected 1.5") },
        TapRow { "BackOnTheOldVersion", [](LegacyOTAUpdateRunTest& t) { t.tap(); },
            [](SimulatedOTAKnobs& k) { k.comeback = SimulatedOTAKnobs::Comeback::oldVersion; }, std::nullopt, false,
            QStringLiteral("FAILED: device reconnected after the tap still reporting 1.4 — the update did not take") },
        TapRow { "UnpluggedDuringTheFlash",
            [](LegacyOTAUpdateRunTest& t) {
                // Tapped first, so that the device is lost while the run waits for the flash and
                // not while it waits for the tap.
                t.tap();
                t.device->unplug();
            },
            {}, std::nullopt, false,
            QStringLiteral(
                "FAILED: device did not reconnect over HID within 180s of the tap — hid.isConnected=false") }),
    [](const ::testing::TestParamInfo<TapRow>& info) { return std::string(info.param.name); });

TEST_F(LegacyOTAUpdateRunTest, HIDDownAtTheBranchSendsNothingAndWaitsForNothing)
{
    // No volume either: the run ends at once.
    device->unplug();
    // Both links must be seen as down before the run starts, or it would take the branch for a
    // connected device.
    ASSERT_TRUE(runUntil([&] { return !hid->isConnected() && !usb->isConnected(); }));
    device->clearReceivedFrames();
    runUpdate();
    // The failure line below is the same as after a full 20 s wait; the unmoved clock is what
    // shows that there was none.
    EXPECT_EQ(clock.now(), started);
    EXPECT_TRUE(sentCommands().isEmpty());
    EXPECT_EQ(updateLines(),
        (QStringList { QStringLiteral("HID not connected — skipping OTA command, expecting storage to be mounted "
                                      "already"),
            QStringLiteral(
                "FAILED: device storage did not mount within 20s of the OTA command (usb.isConnected=false)") }));
    EXPECT_EQ(kind(), OTAEnd::updateFailed);

    // Already in storage mode with its volume: copied at once; its volume stays after the eject and
    // it never comes back over HID.
    device->plugIn();
    // The device must be fully back on HID before it can be told to switch to storage mode.
    ASSERT_TRUE(runUntil([&] { return hid->postPairingDone(); }));
    (void)hid->switchToStorageMode();
    ASSERT_TRUE(runUntil([&] { return !hid->isConnected() && usb->mountPath().has_value(); }));
    // Drops whatever the reconnect and the switch sent, so that an empty list below speaks for the
    // run.
    device->clearReceivedFrames();
    runUpdate();
    EXPECT_TRUE(sentCommands().isEmpty());
    EXPECT_EQ(updateLines().first(),
        QStringLiteral("HID not connected — skipping OTA command, expecting storage to be mounted already"));
    EXPECT_EQ(failureLine(),
        QStringLiteral("FAILED: device did not reconnect over HID within 180s — hid.isConnected=false, "
                       "usb.mountPoint=%1, storage ever unmounted=false")
            .arg(volumePath));
    EXPECT_EQ(kind(), OTAEnd::updateFailed);
    // The copy was completed, marker included; the run failed afterwards, in the wait for HID.
    EXPECT_TRUE(QFile::exists(file(QStringLiteral("Lang/.done"))));
    EXPECT_TRUE(oracle->flagged().isEmpty()) << oracle->flagged().front().path.toStdString();
}

TEST_F(LegacyOTAUpdateRunTest, FailuresEndInTheirLines)
{
    // No volume within 20 s of the OTA command.
    device->otaKnobs().legacyVolumeNever = true;
    runUpdate();
    // An exact comparison works because the test clock moves in set steps.
    EXPECT_EQ(clock.now() - started, 20s);
    EXPECT_EQ(failureLine(),
        QStringLiteral("FAILED: device storage did not mount within 20s of the OTA command (usb.isConnected=false)"));
    // The bar got 25 steps of 0.005 beyond 0.7 before the wait ran out: 0.7 + 0.125 = 0.825.
    EXPECT_NEAR(progress.back(), 0.825, 1e-9);
    EXPECT_EQ(kind(), OTAEnd::updateFailed);
    EXPECT_EQ(ejector->calls, 0);
    device->otaKnobs().legacyVolumeNever = false;
}

TEST_F(LegacyOTAUpdateRunTest, CopyFailureLeavesNoMarkerAndNoEject)
{
    device->otaKnobs().refuseWrites = true;
    runUpdate();
    EXPECT_TRUE(failureLine().startsWith(QStringLiteral("FAILED copying files to device: ")))
        << updateLines().join(u'\n').toStdString();
    EXPECT_EQ(kind(), OTAEnd::updateFailed);
    EXPECT_EQ(ejector->calls, 0);
    // prepareVolume() had put a marker there, so its absence shows that the run removed it before
    // copying and wrote no new one.
    EXPECT_FALSE(QFile::exists(file(QStringLiteral("Lang/.done"))));
    EXPECT_TRUE(usb->mountPath().has_value()) << "the volume stays mounted";
    EXPECT_TRUE(oracle->flagged().isEmpty()) << oracle->flagged().front().path.toStdString();
}

TEST_F(LegacyOTAUpdateRunTest, NeverBackAfterTheUnmount)
{
    device->otaKnobs().comeback = SimulatedOTAKnobs::Comeback::never;
    runUpdate();
    // "nil" and "true" record that the volume did go away, which tells this failure from one where
    // the eject failed.
    EXPECT_EQ(failureLine(),
        QStringLiteral("FAILED: device did not reconnect over HID within 180s — hid.isConnected=false, "
                       "usb.mountPoint=nil, storage ever unmounted=true"));
    // The unmount is logged once, however long the wait goes on after it.
    EXPECT_EQ(updateLines().filter(QStringLiteral("storage unmounted (device is rebooting)")).size(), 1);
    EXPECT_EQ(kind(), OTAEnd::updateFailed);
}

TEST_F(LegacyOTAUpdateRunTest, NeverBackWithTheVolumeStillMounted)
{
    // The eject fails, so the device never learns the computer is done.
    ejector->refuse = true;
    runUpdate();
    // A refused eject is not tried again, and the run still goes on to wait for HID.
    EXPECT_EQ(ejector->calls, 1);
    EXPECT_EQ(failureLine(),
        QStringLiteral("FAILED: device did not reconnect over HID within 180s — hid.isConnected=false, "
                       "usb.mountPoint=%1, storage ever unmounted=false")
            .arg(volumePath));
    EXPECT_EQ(kind(), OTAEnd::updateFailed);
    EXPECT_TRUE(updateLines().filter(QStringLiteral("storage unmounted")).isEmpty());
    EXPECT_TRUE(oracle->flagged().isEmpty()) << oracle->flagged().front().path.toStdString();
}
