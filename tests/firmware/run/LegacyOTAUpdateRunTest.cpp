#include "DeviceUpdateFixture.h"

using namespace korvel;
using namespace std::chrono_literals;

namespace {

// How an update on the OTA path ends, as the page shows it.
enum class OTAEnd { updateSuccess, updateFailed };

// The older device (firmware 1.4) updated to 1.5 through its OTA mode.
class LegacyOTAUpdateRunTest : public test::DeviceUpdateFixture {
protected:
    void prepareVolume() override
    {
        QDir(volumePath).mkpath(QStringLiteral("Lang"));
        QFile marker(QDir(volumePath).filePath(QStringLiteral("Lang/.done")));
        ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    }
    QString initialVersion() const override { return QStringLiteral("1.4"); }
    QString targetVersion() const override { return QStringLiteral("1.5"); }

    void runUpdate()
    {
        lines.clear();
        started = clock.now();
        auto running = test::start(run->runLegacyOtaUpdate(update, logger()));
        ASSERT_TRUE(runUntil([&] { return running.done(); }));
        outcome = running.value();
        oracle->poll();
    }
    std::optional<OTAEnd> kind() const
    {
        if (!outcome)
            return std::nullopt;
        if (*outcome)
            return OTAEnd::updateSuccess;
        EXPECT_EQ(outcome->error(), FirmwareUpdateError::of(FirmwareUpdateError::Code::otaFailed));
        return OTAEnd::updateFailed;
    }
    QStringList sentCommands() const
    {
        QStringList out;
        for (const auto c : device->receivedCommands())
            out << QString::number(c, 16);
        return out;
    }
    QString failureLine() const
    {
        const QStringList failed = updateLines().filter(QRegularExpression(QStringLiteral("^FAILED")));
        return failed.isEmpty() ? QString() : failed.last();
    }

    Nanos started { 0 };
};

} // namespace

TEST_F(LegacyOTAUpdateRunTest, CopiesEjectsAndSucceedsWithTheOldVersionThenTheTapFlashes)
{
    device->clearReceivedFrames();
    runUpdate();
    EXPECT_EQ(kind(), OTAEnd::updateSuccess);
    EXPECT_EQ((*outcome)->version, QStringLiteral("1.4")) << "what the device reports before the tap";
    EXPECT_EQ(manager.availableFirmware(), std::nullopt);
    EXPECT_EQ(device->receivedFrames(HIDCmd::code::firmwareUpdate).size(), 1);
    EXPECT_TRUE(QFile::exists(file(QStringLiteral("Lang/.done"))));
    EXPECT_EQ(ejector->calls, 1);
    EXPECT_TRUE(oracle->flagged().isEmpty()) << oracle->flagged().front().path.toStdString();

    const QStringList logged = updateLines();
    ASSERT_GE(logged.size(), 6) << logged.join(u'\n').toStdString();
    EXPECT_EQ(logged[0], QStringLiteral("sending OTA command"));
    EXPECT_EQ(logged[1], QStringLiteral("storage mounted at ") + volumePath);
    EXPECT_TRUE(logged[2].startsWith(QStringLiteral("copied update.bin (")));
    EXPECT_TRUE(logged[2].endsWith(QStringLiteral(" bytes) and the language pack, Lang/.done written")));
    EXPECT_EQ(logged[3], QStringLiteral("waiting up to 180s for the device to flash and reconnect over HID"));
    EXPECT_EQ(logged[4], QStringLiteral("storage unmounted (device is rebooting)"));
    EXPECT_EQ(logged[5], QStringLiteral("device reconnected reporting 1.4 — WARNING: expected 1.5"));

    // The volume polls before it showed raised the card 0.005 each, to 0.88 at the copy.
    std::vector<double> polls;
    for (const double p : progress)
        if (p > 0.7 && p < 0.88 && (polls.empty() || polls.back() != p))
            polls.push_back(p);
    ASSERT_FALSE(polls.empty());
    for (std::size_t k = 0; k < polls.size(); ++k)
        EXPECT_NEAR(polls[k], 0.7 + (k + 1) * 0.005, 1e-9) << k;

    // Marker removed, update.bin, Lang, flush, marker written, eject.
    QStringList steps;
    for (const QString& s : recorded()) {
        QString step = s;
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
        if (steps.isEmpty() || steps.last() != step)
            steps << step;
    }
    EXPECT_EQ(steps,
        (QStringList { QStringLiteral("marker removed"), QStringLiteral("update.bin"), QStringLiteral("Lang"),
            QStringLiteral("flush"), QStringLiteral("marker"), QStringLiteral("eject") }));

    // The tap flashes it: the HID link drops and comes back on 1.5.
    device->tapScreen();
    ASSERT_TRUE(runUntil([&] { return hid->isConnected() && hid->firmwareVersion() == QStringLiteral("1.5"); }));
    EXPECT_FALSE(QFile::exists(file(QStringLiteral("update.bin"))));
}

TEST_F(LegacyOTAUpdateRunTest, HIDDownAtTheBranchSendsNothingAndWaitsForNothing)
{
    // No volume either: the run ends at once.
    device->unplug();
    ASSERT_TRUE(runUntil([&] { return !hid->isConnected() && !usb->isConnected(); }));
    device->clearReceivedFrames();
    runUpdate();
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
    ASSERT_TRUE(runUntil([&] { return hid->postPairingDone(); }));
    (void)hid->switchToStorageMode();
    ASSERT_TRUE(runUntil([&] { return !hid->isConnected() && usb->mountPath().has_value(); }));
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
    EXPECT_TRUE(QFile::exists(file(QStringLiteral("Lang/.done"))));
    EXPECT_TRUE(oracle->flagged().isEmpty()) << oracle->flagged().front().path.toStdString();
}

TEST_F(LegacyOTAUpdateRunTest, FailuresEndInTheirLines)
{
    // No volume within 20 s of the OTA command.
    device->otaKnobs().legacyVolumeNever = true;
    runUpdate();
    EXPECT_EQ(clock.now() - started, 20s);
    EXPECT_EQ(failureLine(),
        QStringLiteral("FAILED: device storage did not mount within 20s of the OTA command (usb.isConnected=false)"));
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
    EXPECT_FALSE(QFile::exists(file(QStringLiteral("Lang/.done"))));
    EXPECT_TRUE(usb->mountPath().has_value()) << "the volume stays mounted";
    EXPECT_TRUE(oracle->flagged().isEmpty()) << oracle->flagged().front().path.toStdString();
}

TEST_F(LegacyOTAUpdateRunTest, NeverBackAfterTheUnmount)
{
    device->otaKnobs().comeback = SimulatedOTAKnobs::Comeback::never;
    runUpdate();
    EXPECT_EQ(failureLine(),
        QStringLiteral("FAILED: device did not reconnect over HID within 180s — hid.isConnected=false, "
                       "usb.mountPoint=nil, storage ever unmounted=true"));
    EXPECT_EQ(updateLines().filter(QStringLiteral("storage unmounted (device is rebooting)")).size(), 1);
    EXPECT_EQ(kind(), OTAEnd::updateFailed);
}

TEST_F(LegacyOTAUpdateRunTest, NeverBackWithTheVolumeStillMounted)
{
    // The eject fails, so the device never learns the computer is done.
    ejector->refuse = true;
    runUpdate();
    EXPECT_EQ(ejector->calls, 1);
    EXPECT_EQ(failureLine(),
        QStringLiteral("FAILED: device did not reconnect over HID within 180s — hid.isConnected=false, "
                       "usb.mountPoint=%1, storage ever unmounted=false")
            .arg(volumePath));
    EXPECT_EQ(kind(), OTAEnd::updateFailed);
    EXPECT_TRUE(updateLines().filter(QStringLiteral("storage unmounted")).isEmpty());
    EXPECT_TRUE(oracle->flagged().isEmpty()) << oracle->flagged().front().path.toStdString();
}
