#include "DeviceUpdateFixture.h"

#include "firmware/LanguagePackInstaller.h"
#include "firmware/run/UpdateFiles.h"
#include "support/TestFiles.h"

#include <QDirIterator>

using namespace korvel;
using namespace std::chrono_literals;
using Comeback = SimulatedOTAKnobs::Comeback;

namespace {

const QString noResponse = QStringLiteral("The device didn't respond to the update command.");
const QString u1
    = QStringLiteral("The device was disconnected during the update. Please reconnect it and try again. (U1)");
const QString u2 = QStringLiteral("Failed to copy the update to the device. (U2)");
const QString u3 = QStringLiteral("The device storage became unavailable while copying the update. (U3)");
const QString noSpace
    = QStringLiteral("Not enough space on the device for the update. Delete some photos or videos and try again.");
const QString stopped = QStringLiteral("STOPPED: HID dropped — nothing more is sent or written");

// How a dual-mode update ends, as the page shows it.
enum class DualModeEnd { dualModeSuccess, dualModeFailed };

class DualModeUpdateRunTest : public test::DeviceUpdateFixture {
public:
    // need and what the volume already holds of an earlier update, at the simulated volume's blocks.
    UpdateFiles::Space spaceWithNothingFree()
    {
        device->setFreeSpace(0);
        return UpdateFiles::checkUpdateSpace(
            volumePath, update.firmwareFile, update.languagePack.directory, simulatedVolumeBlocks(device.get()));
    }

    void runUpdate(bool watchDrops = true)
    {
        if (watchDrops)
            run->watchHIDDrops();
        auto running = test::start(run->runDualModeUpdate(update, logger()));
        ASSERT_TRUE(runUntil([&] { return running.done(); }));
        outcome = running.value();
        oracle->poll();
    }
    DualModeEnd kind() const { return *outcome ? DualModeEnd::dualModeSuccess : DualModeEnd::dualModeFailed; }
    // The version reported, or the failure's text.
    QString text() const { return *outcome ? (*outcome)->version : outcome->error().message; }
    bool stoppedForHIDDrop() const
    {
        return !*outcome && outcome->error().code == FirmwareUpdateError::Code::hidDropped;
    }
};

struct ExitRow {
    const char* name;
    std::function<void(DualModeUpdateRunTest&)> arrange;
    QList<std::uint8_t> frames; // the update's commands the device received, in order
    std::optional<bool> updateFileAtCmd0D; // none: no Cmd0D arrived
    bool storageReleased;
    QStringList lines; // the run's lines, in order, as prefixes; %1 stands for the volume's path
    DualModeEnd kind;
    QString text;
    bool watchDrops = true; // the run trips its monitor when the HID link drops
};

void PrintTo(const ExitRow& row, std::ostream* os)
{
    *os << row.name;
}

std::vector<ExitRow> exitRows()
{
    constexpr std::uint8_t c03 = HIDCmd::code::firmwareUpdate;
    constexpr std::uint8_t c0C = HIDCmd::code::reloadFirmware;
    constexpr std::uint8_t c0D = HIDCmd::code::cancelUpdate;
    const QString space = QStringLiteral("space: need ");
    const QString copied = QStringLiteral("copied update.bin (");
    const QString waiting = QStringLiteral("waiting up to 180s for the device to flash and reconnect over HID");
    const QString ack = QStringLiteral("Cmd0D acknowledged");
    const QString sending = QStringLiteral("sending Cmd03 (dual mode)");
    return {
        { "S", [](auto&) {}, { c03, c0C }, std::nullopt, false,
            { sending, space, copied, QStringLiteral("Cmd0C acknowledged"), waiting,
                QStringLiteral("device reconnected reporting 3.1.0, expected 3.1.0") },
            DualModeEnd::dualModeSuccess, QStringLiteral("3.1.0") },
        { "S with have = need",
            [](DualModeUpdateRunTest& t) {
                const auto s = t.spaceWithNothingFree();
                t.device->setFreeSpace(s.need - s.have);
            },
            { c03, c0C }, std::nullopt, false,
            { sending, space, copied, QStringLiteral("Cmd0C acknowledged"), waiting,
                QStringLiteral("device reconnected reporting 3.1.0") },
            DualModeEnd::dualModeSuccess, QStringLiteral("3.1.0") },
        { "S, Cmd0C answered by a drop and V3.1 for 3.1.0",
            [](DualModeUpdateRunTest& t) {
                t.device->otaKnobs().dropHidBeforeCmd0CReply = true;
                t.device->otaKnobs().comeback = Comeback::otherVersion;
                t.device->otaKnobs().otherVersion = QStringLiteral("V3.1");
            },
            { c03, c0C }, std::nullopt, false,
            { sending, space, copied,
                QStringLiteral("HID dropped before the Cmd0C reply — taking it as the FW rebooting to flash"), waiting,
                QStringLiteral("device reconnected reporting V3.1, expected 3.1.0") },
            DualModeEnd::dualModeSuccess, QStringLiteral("V3.1") },
        { "D: drop while Cmd03 is awaited",
            [](DualModeUpdateRunTest& t) { t.device->otaKnobs().dropHidBeforeCmd03Reply = true; }, { c03 },
            std::nullopt, false, { sending, stopped }, DualModeEnd::dualModeFailed, u1 },
        { "D: drop during the copy", [](DualModeUpdateRunTest& t) { t.dropHidAtProbe = 3; }, { c03 }, std::nullopt,
            false, { sending, space, stopped }, DualModeEnd::dualModeFailed, u1 },
        { "D: drop during the settle",
            [](DualModeUpdateRunTest& t) {
                t.device->otaKnobs().refuseWrites = true;
                t.onLine = [&t](const QString& line) {
                    if (line.startsWith(QStringLiteral("copy failed: ")))
                        Clock::instance().callAfter(1s, [&t] { t.device->dropHidLink(); });
                };
            },
            { c03 }, std::nullopt, false, { sending, space, QStringLiteral("copy failed: "), stopped },
            DualModeEnd::dualModeFailed, u1 },
        { "3: silence", [](DualModeUpdateRunTest& t) { t.device->setDropReplies(c03, true); }, { c03, c0D }, false,
            true,
            { sending, QStringLiteral("Cmd03 failed: no reply within 2 s"), ack,
                QStringLiteral("FAILED: ") + noResponse },
            DualModeEnd::dualModeFailed, noResponse },
        { "3: rejection", [](DualModeUpdateRunTest& t) { t.device->setReplyStatus(c03, 2); }, { c03, c0D }, false, true,
            { sending, QStringLiteral("Cmd03 failed: device answered status 0x02"), ack,
                QStringLiteral("FAILED: ") + noResponse },
            DualModeEnd::dualModeFailed, noResponse },
        { "3: HID already down",
            [](DualModeUpdateRunTest& t) {
                t.device->otaKnobs().hidReturnAfter.reset();
                t.device->dropHidLink();
                ASSERT_TRUE(t.runUntil([&t] { return !t.hid->isConnected(); }));
            },
            {}, std::nullopt, false,
            { sending, QStringLiteral("Cmd03 failed: device not connected"),
                QStringLiteral("Cmd0D failed: device not connected"), QStringLiteral("FAILED: ") + noResponse },
            DualModeEnd::dualModeFailed, noResponse, false },
        { "4: no volume",
            [](DualModeUpdateRunTest& t) {
                t.device->ejectVolume();
                ASSERT_TRUE(t.runUntil([&t] { return !t.usb->mountPath(); }));
            },
            { c03, c0D }, false, true, { sending, ack, QStringLiteral("FAILED: The device storage isn't available.") },
            DualModeEnd::dualModeFailed, QStringLiteral("The device storage isn't available.") },
        { "5: have < need",
            [](DualModeUpdateRunTest& t) {
                const auto s = t.spaceWithNothingFree();
                t.device->setFreeSpace(s.need - s.have - 1);
            },
            { c03, c0D }, false, true, { sending, space, ack, QStringLiteral("FAILED: ") + noSpace },
            DualModeEnd::dualModeFailed, noSpace },
        { "U2: writes refused", [](DualModeUpdateRunTest& t) { t.device->otaKnobs().refuseWrites = true; },
            { c03, c0D }, true, true,
            { sending, space, QStringLiteral("copy failed: "),
                QStringLiteral("FAILED (U2): copy failed, storage still there"), ack, QStringLiteral("FAILED: ") + u2 },
            DualModeEnd::dualModeFailed, u2 },
        { "U3: volume lost mid-copy, its folder left",
            [](DualModeUpdateRunTest& t) { t.device->otaKnobs().loseVolumeAfterFiles = 2; }, { c03, c0D }, true, true,
            { sending, space, QStringLiteral("copy failed: The device's storage is no longer mounted."),
                QStringLiteral("FAILED (U3): %1 is gone, HID still up"), ack, QStringLiteral("FAILED: ") + u3 },
            DualModeEnd::dualModeFailed, u3 },
        { "10: HID down after the flush",
            [](DualModeUpdateRunTest& t) {
                t.device->otaKnobs().hidReturnAfter.reset();
                t.onFlush = [&t] { t.dropHidAndSettle(); };
            },
            { c03 }, std::nullopt, false,
            { sending, space, copied, QStringLiteral("Cmd0D failed: device not connected"),
                QStringLiteral("FAILED: ") + u1 },
            DualModeEnd::dualModeFailed, u1, false },
        { "12: Cmd0C rejected", [](DualModeUpdateRunTest& t) { t.device->setReplyStatus(c0C, 3); }, { c03, c0C, c0D },
            false, true,
            { sending, space, copied, QStringLiteral("Cmd0C failed: device answered status 0x03"), ack,
                QStringLiteral("FAILED: ") + noResponse },
            DualModeEnd::dualModeFailed, noResponse },
        { "M: the old version comes back",
            [](DualModeUpdateRunTest& t) { t.device->otaKnobs().comeback = Comeback::oldVersion; }, { c03, c0C },
            std::nullopt, false,
            { sending, space, copied, QStringLiteral("Cmd0C acknowledged"), waiting,
                QStringLiteral("device reconnected reporting 3.0.0, expected 3.1.0"),
                QStringLiteral("FAILED: The device reports firmware 3.0.0 after the update, not 3.1.0.") },
            DualModeEnd::dualModeFailed,
            QStringLiteral("The device reports firmware 3.0.0 after the update, not 3.1.0.") },
        { "T: never back within 180 s",
            [](DualModeUpdateRunTest& t) { t.device->otaKnobs().comeback = Comeback::never; }, { c03, c0C },
            std::nullopt, false,
            { sending, space, copied, QStringLiteral("Cmd0C acknowledged"), waiting,
                QStringLiteral("device did not reconnect over HID within 180s (hid.isConnected=false)"),
                QStringLiteral("FAILED: The device didn't restart after the update.") },
            DualModeEnd::dualModeFailed, QStringLiteral("The device didn't restart after the update.") },
    };
}

class DualModeExitTest : public DualModeUpdateRunTest, public ::testing::WithParamInterface<ExitRow> { };

} // namespace

// Each way out of the dual-mode path over the simulated device's knobs, in virtual time: what the
// device received, whether update.bin was gone when Cmd0D arrived, how the firmware operation
// closed, the run's lines and its result.
TEST_P(DualModeExitTest, EndsAsTheTableSays)
{
    const ExitRow& row = GetParam();
    row.arrange(*this);
    lines.clear();
    device->clearReceivedFrames();
    const Nanos started = clock.now();
    runUpdate(row.watchDrops);

    EXPECT_EQ(updateFrames(), row.frames);
    EXPECT_EQ(device->updateFileAtCancel(), row.updateFileAtCmd0D);
    EXPECT_EQ(lines.lines().filter(QStringLiteral("[StorageAccess] firmware operation started")).size(), 1);
    const QStringList ended = lines.lines().filter(QStringLiteral("[StorageAccess] firmware operation ended"));
    ASSERT_EQ(ended.size(), 1);
    EXPECT_TRUE(ended[0].contains(QStringLiteral("storageReleased=%1").arg(row.storageReleased ? "true" : "false")))
        << ended[0].toStdString();
    EXPECT_EQ(operationOpenAtCmd03.value_or(true), true) << "the operation opens before Cmd03";
    EXPECT_FALSE(coordinator->isFirmwareOperationActive());

    const QStringList logged = updateLines();
    ASSERT_EQ(logged.size(), row.lines.size()) << logged.join(u'\n').toStdString();
    for (int i = 0; i < logged.size(); ++i) {
        const QString expected
            = row.lines[i].contains(QStringLiteral("%1")) ? row.lines[i].arg(volumePath) : row.lines[i];
        EXPECT_TRUE(logged[i].startsWith(expected)) << logged[i].toStdString() << " / " << expected.toStdString();
    }
    ASSERT_TRUE(outcome.has_value());
    EXPECT_EQ(kind(), row.kind);
    EXPECT_EQ(text(), row.text);
    if (!*outcome) {
        EXPECT_EQ(outcome->error().code,
            stoppedForHIDDrop() ? FirmwareUpdateError::Code::hidDropped : FirmwareUpdateError::Code::deviceFailed);
    }
    EXPECT_EQ(stoppedForHIDDrop(), row.text == u1 && row.watchDrops);
    EXPECT_TRUE(oracle->flagged().isEmpty()) << oracle->flagged().front().path.toStdString();

    const auto cmd0C = device->receivedFrames(HIDCmd::code::reloadFirmware);
    if (row.kind == DualModeEnd::dualModeSuccess) {
        EXPECT_EQ(manager.availableFirmware(), std::nullopt);
        EXPECT_FALSE(QFile::exists(file(QStringLiteral("update.bin")))) << "the device took it";
        ASSERT_FALSE(progress.empty());
        EXPECT_DOUBLE_EQ(progress.back(), 1.0);
    }
    if (row.text == QStringLiteral("The device didn't restart after the update.")) {
        ASSERT_EQ(cmd0C.size(), 1);
        const Nanos waited = clock.now() - cmd0C[0].at;
        EXPECT_GE(waited, 180s);
        EXPECT_LT(waited, 181s);
    }
    (void)started;
}

INSTANTIATE_TEST_SUITE_P(
    Exits, DualModeExitTest, ::testing::ValuesIn(exitRows()), [](const ::testing::TestParamInfo<ExitRow>& info) {
        QString name = QString::fromLatin1(info.param.name);
        name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]+")), QStringLiteral("_"));
        return QStringLiteral("%1_%2").arg(info.index).arg(name).toStdString();
    });

namespace {

struct CutRow {
    const char* name;
    void (test::DeviceUpdateFixture::*cut)();
    bool volumeStays; // the volume is still the device's after the cut
};

class CopyCutTest : public DualModeUpdateRunTest, public ::testing::WithParamInterface<CutRow> { };

} // namespace

// The link goes in the middle of a firmware copy of many blocks: the copy stops at the next block,
// nothing reaches the volume once the device owns it again, and no update.bin is left for the
// device to find. A temporary copy stays only where the volume went with the link (nothing may be
// written there any more); the sweep at the next grant knows its name.
TEST_P(CopyCutTest, StopsAtTheNextBlockAndLeavesNoUpdateFile)
{
    const CutRow& row = GetParam();
    constexpr qint64 firmwareSize = 4 * 1024 * 1024;
    prepareFiles(targetVersion(), firmwareSize);
    cutAtFirmwareBytes = firmwareSize / 4;
    cut = [this, &row] { (this->*row.cut)(); };
    lines.clear();
    runUpdate();

    ASSERT_TRUE(firmwareBytesAtCut.has_value()) << "the copy never looked at the volume mid-way";
    EXPECT_LT(*firmwareBytesAtCut, firmwareSize) << "the cut came after the whole firmware was written";
    const QStringList logged = updateLines();
    ASSERT_EQ(logged.size(), 3) << logged.join(u'\n').toStdString();
    EXPECT_EQ(logged[2], stopped);
    ASSERT_TRUE(outcome.has_value());
    EXPECT_EQ(text(), u1);
    EXPECT_TRUE(stoppedForHIDDrop());
    EXPECT_EQ(updateFrames(), QList<std::uint8_t> { HIDCmd::code::firmwareUpdate });
    const auto flagged = oracle->flagged();
    EXPECT_TRUE(flagged.isEmpty()) << flagged.size() << " changes, first " << flagged.front().event.toStdString() << " "
                                   << flagged.front().path.toStdString();

    EXPECT_FALSE(QFileInfo::exists(file(QStringLiteral("update.bin"))));
    const QStringList leftovers
        = QDir(volumePath).entryList({ QStringLiteral(".update.bin.*") }, QDir::Files | QDir::Hidden | QDir::System);
    if (row.volumeStays) {
        EXPECT_TRUE(leftovers.isEmpty()) << leftovers.join(u' ').toStdString();
    } else {
        ASSERT_EQ(leftovers.size(), 1);
        EXPECT_TRUE(UpdateFiles::isFirmwareLeftover(leftovers[0])) << leftovers[0].toStdString();
        EXPECT_EQ(firmwareBytesOnVolume(), *firmwareBytesAtCut) << "written after the device went";
    }
}

INSTANTIATE_TEST_SUITE_P(Cuts, CopyCutTest,
    ::testing::Values(CutRow { "Unplugged", &test::DeviceUpdateFixture::unplugAndSettle, false },
        CutRow { "HIDDropped", &test::DeviceUpdateFixture::dropHidAndSettle, true }),
    [](const ::testing::TestParamInfo<CutRow>& info) { return std::string(info.param.name); });

namespace {

// The files below the volume, relative to it.
QStringList filesBelow(const QString& root)
{
    QStringList out;
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        out << it.next().mid(root.size() + 1);
    out.sort();
    return out;
}

// Where the device is unplugged during the copy. cutShort: a language file that must not have been
// written to its end (relative to the volume); empty: none. restart: Korvel is quit while the
// device is away and started again before it comes back.
struct UnplugRow {
    const char* name;
    std::function<void(DualModeUpdateRunTest&)> arrange;
    QString cutShort;
    bool restart = false;
};

void PrintTo(const UnplugRow& row, std::ostream* os)
{
    *os << row.name;
}

// A volume that holds a photo of the user's and the device's language files of an earlier update
// (under the pack's names, with other bytes) before this one.
class UnpluggedCopyTest : public DualModeUpdateRunTest, public ::testing::WithParamInterface<UnplugRow> {
public:
    void prepareVolume() override
    {
        ASSERT_TRUE(test::put(file(QStringLiteral("photo/mine.jpg")), "the user's photo"));
        for (const QString& name : deviceLanguageFiles)
            ASSERT_TRUE(test::put(file(name), "the device's " + name.toUtf8()));
    }

    QByteArray bytesOf(const QString& path) const
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    inline static const QStringList deviceLanguageFiles { QStringLiteral("Lang/de.json"),
        QStringLiteral("Lang/en.json"), QStringLiteral("Lang/fonts/main.fnt") };
};

const qint64 bigLanguageFile = 16 * qint64(LanguagePackInstaller::copyBlockSize);

} // namespace

// The device is unplugged while the update is copied or flushed: a copy stops at the next block, so
// nothing reaches the volume once the device went and no file is written to its end. What must not
// stay (update.bin, the language file cut in the middle, the folders made for it) stays while the
// device is away and goes at its next grant of the storage, after it is plugged in again, also
// when Korvel was started again meanwhile. The language files written to their end and the
// device's own stay (without Lang/.done the device knows the folder is incomplete); nothing else on
// the volume is touched, and nothing is written while the device owns its storage.
TEST_P(UnpluggedCopyTest, WhatMustNotStayGoesAtTheNextGrant)
{
    const UnplugRow& row = GetParam();
    row.arrange(*this);
    const QStringList before = filesBelow(volumePath);
    lines.clear();
    runUpdate();

    ASSERT_TRUE(outcome.has_value());
    EXPECT_EQ(text(), u1);
    if (!row.cutShort.isEmpty()) {
        ASSERT_TRUE(cutDone) << "the copy never looked at the volume inside the file";
        EXPECT_LT(QFileInfo(file(row.cutShort)).size(), bigLanguageFile) << "written to its end after the device went";
    }
    auto flagged = oracle->flagged();
    EXPECT_TRUE(flagged.isEmpty()) << flagged.front().event.toStdString() << " " << flagged.front().path.toStdString();
    const QStringList left = filesBelow(volumePath);
    EXPECT_TRUE(left.contains(QStringLiteral("update.bin"))) << left.join(u' ').toStdString();

    if (row.restart) {
        // Quit and started again: only what the journal kept is known of the run.
        coordinator.reset();
        coordinator = makeCoordinator();
    }
    // Plugged in again, a media page shown: the storage is granted, what must not stay goes, and
    // the coordinator is done with it.
    device->plugIn();
    coordinator->attach(*hid, *usb);
    coordinator->setWindowVisible(true);
    coordinator->setOnMediaPage(true);
    ASSERT_TRUE(runUntil([&] {
        return coordinator->state() == StorageAccessCoordinator::State::granted
            && coordinator->runLeftovers().pending(QStringLiteral("SIM-0001")).isEmpty();
    })) << filesBelow(volumePath).join(u' ').toStdString();
    const QStringList after = filesBelow(volumePath);
    SCOPED_TRACE("before: " + before.join(u' ').toStdString() + "\nafter: " + after.join(u' ').toStdString());
    EXPECT_FALSE(after.contains(QStringLiteral("update.bin")));
    EXPECT_TRUE(QFileInfo::exists(file(QStringLiteral("photo/mine.jpg"))));
    // Every language file is whole: the pack's where the copy got to, else the device's own.
    QStringList expected = before;
    for (const QString& name : filesBelow(update.languagePack.directory)) {
        const QString onVolume = QStringLiteral("Lang/") + name;
        const QByteArray bytes = bytesOf(file(onVolume));
        if (onVolume == row.cutShort) {
            EXPECT_FALSE(after.contains(onVolume)) << "the cut file stayed";
            continue;
        }
        if (!expected.contains(onVolume))
            expected << onVolume;
        const bool device = bytes == "the device's " + onVolume.toUtf8();
        EXPECT_TRUE(device || bytes == bytesOf(update.languagePack.directory + u'/' + name))
            << onVolume.toStdString() << " is neither the device's nor the pack's";
    }
    expected.sort();
    // The grant's own marker aside.
    QStringList found = after;
    found.removeAll(QStringLiteral(".metadata_never_index"));
    EXPECT_EQ(found, expected);
    if (!row.cutShort.isEmpty()) {
        EXPECT_FALSE(QFileInfo::exists(file(QStringLiteral("Lang/fonts/de")))) << "a folder made for the cut file";
        EXPECT_TRUE(QFileInfo::exists(file(QStringLiteral("Lang/fonts/main.fnt"))));
    }
    oracle->poll();
    flagged = oracle->flagged();
    EXPECT_TRUE(flagged.isEmpty()) << flagged.front().event.toStdString() << " " << flagged.front().path.toStdString();
}

namespace {

void unplugInsideALanguageFile(DualModeUpdateRunTest& t)
{
    ASSERT_TRUE(test::put(
        t.update.languagePack.directory + QStringLiteral("/fonts/de/extra/big.bin"), QByteArray(bigLanguageFile, 'b')));
    const QString onVolume = t.file(QStringLiteral("Lang/fonts/de/extra/big.bin"));
    t.cutWhen = [onVolume] { return QFileInfo(onVolume).size() >= qint64(LanguagePackInstaller::copyBlockSize); };
    t.cut = [&t] { t.unplugAndSettle(); };
}

} // namespace

INSTANTIATE_TEST_SUITE_P(Unplugs, UnpluggedCopyTest,
    ::testing::Values(
        UnplugRow { "InsideALanguageFile", unplugInsideALanguageFile, QStringLiteral("Lang/fonts/de/extra/big.bin") },
        UnplugRow { "InsideALanguageFileThenARestart", unplugInsideALanguageFile,
            QStringLiteral("Lang/fonts/de/extra/big.bin"), true },
        UnplugRow {
            "DuringTheFlush", [](DualModeUpdateRunTest& t) { t.onFlush = [&t] { t.unplugAndSettle(); }; }, QString() },
        UnplugRow { "DuringTheFlushThenARestart",
            [](DualModeUpdateRunTest& t) { t.onFlush = [&t] { t.unplugAndSettle(); }; }, QString(), true }),
    [](const ::testing::TestParamInfo<UnplugRow>& info) { return std::string(info.param.name); });

// An update whose copy and flush were complete waits for the device as it is when the device's link
// goes and its volume stays: nothing is left for a later grant to remove.
TEST_F(DualModeUpdateRunTest, AWholeUpdateWaitingForTheDeviceIsLeftAlone)
{
    device->otaKnobs().hidReturnAfter.reset();
    onFlush = [this] { dropHidAndSettle(); };
    runUpdate(false);
    ASSERT_TRUE(outcome.has_value());
    EXPECT_EQ(text(), u1);
    ASSERT_TRUE(QFileInfo::exists(file(QStringLiteral("update.bin"))));
    EXPECT_TRUE(coordinator->runLeftovers().pending(QStringLiteral("SIM-0001")).isEmpty());
}
