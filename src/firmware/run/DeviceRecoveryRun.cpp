/*
 * Runs a device recovery as a chain of coroutines. run() starts the progress, watches for HID
 * drops and awaits steps(), which reads the firmware version, makes a private folder, fetches the
 * language pack and then the recovery data, and hands both to the dual-mode or the legacy path.
 * Between stages steps() checks first that the object still exists and then that HID has not
 * dropped. The epoch counter makes reports of finished stages stale, while the drop monitor, the
 * cancel token and the retry slot carry a disconnect to whatever is working or waiting. run()
 * removes the files whatever the outcome.
 */
#include "firmware/run/DeviceRecoveryRun.h"

// The recovery up to the device: the state it shows, the files it fetches, its choice of path.
// The device's part is in RecoveryDeviceSteps.cpp.

#include "archive/UnzipArchive.h"
#include "core/Blocking.h"
#include "core/Log.h"
#include "core/PrivateWorkFolder.h"
#include "core/Sleep.h"
#include "device/hid/HIDDeviceManager.h"
#include "device/protocol/FirmwareVersion.h"
#include "device/protocol/HIDCmd.h"
#include "device/storage/StorageAccessCoordinator.h"
#include "device/usb/FormatError.h"
#include "device/usb/USBDeviceManager.h"
#include "firmware/FirmwareAPIClient.h"
#include "firmware/FirmwareLanguagePackSource.h"
#include "firmware/LanguagePackInstaller.h"
#include "firmware/PreparedLanguagePack.h"
#include "firmware/run/GuiThreadReport.h"
#include "firmware/run/RecoveryData.h"
#include "firmware/run/RunText.h"
#include "firmware/run/UpdateFiles.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

namespace korvel {

// What one recovery made that its end removes: everything lives in one folder of the private
// work folder.
struct DeviceRecoveryRun::RecoveryFiles {
    PrivateWorkFolder* workFolder = nullptr;
    std::optional<PreparedLanguagePack> pack;
    std::optional<QString> runFolder;

    // The pack cleans up first, because it was prepared inside the run folder. Clearing both
    // members makes a second call do nothing.
    void remove()
    {
        if (pack)
            pack->cleanup();
        if (runFolder && workFolder)
            workFolder->remove(*runFolder);
        pack.reset();
        runFolder.reset();
    }
};

QString DeviceRecoveryRun::disconnectedMessage()
{
    return runText(QT_TRANSLATE_NOOP("FirmwareDashboardView",
               "The device was disconnected during recovery. Please reconnect it and run Recovery again."))
        + QStringLiteral(" (R1)");
}

QString DeviceRecoveryRun::formatFailedMessage()
{
    return runText(QT_TRANSLATE_NOOP("FirmwareDashboardView", "Couldn't format the device storage."))
        + QStringLiteral(" (R2)");
}

QString DeviceRecoveryRun::storageNotBackMessage()
{
    return runText(QT_TRANSLATE_NOOP("FirmwareDashboardView", "The device storage didn't come back after formatting."))
        + QStringLiteral(" (R3)");
}

QString DeviceRecoveryRun::storageLostMessage()
{
    return runText(
               QT_TRANSLATE_NOOP("FirmwareDashboardView", "The device storage became unavailable while copying files."))
        + QStringLiteral(" (R4)");
}

// Picks the user's text and logs the failure: a volume that did not remount gives R3, and other
// format errors give R2, with their description kept to the log.
QString DeviceRecoveryRun::formatFailureMessage(const FormatError& error)
{
    if (error.code == FormatError::Code::remountFailed) {
        logRecovery(QStringLiteral("FAILED (R3): the volume didn't remount after the format"));
        return storageNotBackMessage();
    }
    logRecovery(QStringLiteral("FAILED (R2): format failed: ") + error.description());
    return formatFailedMessage();
}

DeviceRecoveryRun::DeviceRecoveryRun(Services services, Sink& sink, QObject* parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_sink(sink)
{
    if (m_services.hid)
        connect(m_services.hid, &HIDDeviceManager::disconnectCountChanged, this, &DeviceRecoveryRun::handleHIDDrop);
    // The transport's notice comes first: the copies stop writing from the moment the device leaves;
    // the run itself stops once the link has worked through the disconnect.
    if (m_services.hid)
        connect(m_services.hid, &HIDDeviceManager::removalNoticed, this, [this] {
            // Only while drops matter: on the legacy path the device leaves HID on purpose, and
            // that must not trip the monitor.
            if (m_watchingDrops)
                m_monitor->trip();
        });
    // An unplugged device answers the question after a failed copy: there is nothing to retry on.
    if (m_services.usb)
        connect(m_services.usb, &USBDeviceManager::isConnectedChanged, this, [this] {
            if (!m_services.usb->isConnected() && m_retry.isWaiting())
                answerRetry(false);
        });
}

DeviceRecoveryRun::~DeviceRecoveryRun()
{
    // A recovery parked on the question must not wait for a run that is gone.
    m_retry.resolve(false);
}

void DeviceRecoveryRun::setProgress(std::optional<double> progress)
{
    // Kept as well as shown, because creepProgress() reads it back and moves on from there; having
    // no value ends the creeping.
    m_progress = progress;
    m_sink.showProgress(progress);
}

void DeviceRecoveryRun::setPhase(const QString& phase)
{
    m_sink.showPhase(phase);
}

std::function<void(int, int)> DeviceRecoveryRun::copyReporter(const QString& text)
{
    return copyReport(this, isCurrentReport(), text, 0.9, 0.09);
}

// Maps a stage's own 0 to 1 onto its part of the bar: with base 0.02 and span 0.13, half done
// shows 0.085 and done shows 0.15, where the next stage begins.
std::function<void(double)> DeviceRecoveryRun::progressReporter(double base, double span)
{
    return reportOnGuiThread<double>(this, isCurrentReport(),
        [base, span](DeviceRecoveryRun& run, double fraction) { run.setProgress(base + span * fraction); });
}

std::function<bool(const DeviceRecoveryRun&)> DeviceRecoveryRun::isCurrentReport() const
{
    // The epoch is copied when the reporter is made and compared when a report arrives: a reporter
    // made in epoch 3 is ignored once the run has moved on to 4.
    return [epoch = m_epoch](const DeviceRecoveryRun& run) { return run.m_epoch == epoch; };
}

QCoro::Task<> DeviceRecoveryRun::creepProgress(CancelToken token)
{
    QPointer<DeviceRecoveryRun> self(this);
    while (!token.isCancelled()) {
        co_await sleepFor(std::chrono::milliseconds(500), token);
        if (!self || token.isCancelled() || !self->m_progress)
            co_return;
        const double p = *self->m_progress;
        // Each half second covers 8 % of the distance still left, so the bar slows down and does
        // not reach the limit by itself. With a limit of 0.9, for example, 0.5 becomes 0.532 and
        // then about 0.561.
        self->setProgress(p + (creepLimit - p) * 0.08);
    }
}

void DeviceRecoveryRun::answerRetry(bool retry)
{
    // The prompt is cleared first: resolving may resume the recovery, which may then ask again,
    // and that new prompt must stay.
    m_sink.showRetryPrompt(std::nullopt);
    m_retry.resolve(retry);
}

ReplySlot<bool>::Ticket DeviceRecoveryRun::askRetry(const QString& message)
{
    // A question still open is answered no, so that its waiter is not left behind when the slot is
    // armed anew.
    m_retry.resolve(false);
    m_sink.showRetryPrompt(message);
    return m_retry.arm();
}

void DeviceRecoveryRun::handleHIDDrop()
{
    if (!stopRunForHIDDrop(m_watchingDrops, *m_monitor, m_cancel))
        return;
    // A recovery waiting for the user's answer would not get to notice the drop, so the question
    // is answered no for it.
    if (m_retry.isWaiting())
        answerRetry(false);
}

std::optional<DeviceRecoveryError> DeviceRecoveryRun::stopIfHIDDropped()
{
    if (!m_monitor->isTripped())
        return std::nullopt;
    logRecovery(QStringLiteral("STOPPED: HID dropped — nothing more is sent or written"));
    // Reports already on their way become stale before the progress is ended, so none of them can
    // bring the bar back.
    ++m_epoch;
    endProgress();
    return DeviceRecoveryError::of(DeviceRecoveryError::Code::hidDropped, disconnectedMessage());
}

QCoro::Task<DeviceRecoveryRun::Outcome> DeviceRecoveryRun::run()
{
    // Goes null when the object is destroyed, which can happen while the coroutine is suspended,
    // so it is tested after the await before members are touched.
    QPointer<DeviceRecoveryRun> self(this);
    ++m_epoch;
    setProgress(0.0);
    m_watchingDrops = true;

    // Held by the coroutine and not by the object, so the files can be removed even when the run
    // has been destroyed meanwhile.
    auto files = std::make_shared<RecoveryFiles>();
    files->workFolder = m_services.workFolder;
    auto running = steps(files);
    auto outcome = co_await std::move(running);

    files->remove();
    if (!self)
        co_return std::unexpected(DeviceRecoveryError::of(DeviceRecoveryError::Code::abandoned));
    ++m_epoch;
    m_volume.reset();
    m_progress.reset();
    m_watchingDrops = false;
    co_return outcome;
}

QCoro::Task<DeviceRecoveryRun::Outcome> DeviceRecoveryRun::steps(std::shared_ptr<RecoveryFiles> files)
{
    using Code = DeviceRecoveryError::Code;
    QPointer<DeviceRecoveryRun> self(this);
    const auto abandoned = [] { return std::unexpected(DeviceRecoveryError::of(Code::abandoned)); };
    // These copies live in the coroutine's frame and can be read after an await even if the object
    // is gone.
    const Services services = m_services;
    const CancelToken token = m_cancel.token();
    // Uses this, so it may be called only before the first await or after self has been tested.
    const auto failBeforeDevice = [this](const QString& text) {
        endProgress();
        return std::unexpected(DeviceRecoveryError::of(Code::beforeDevice, text));
    };

    // The version the device runs now chooses the language pack and the path.
    const QString version = services.hid ? services.hid->firmwareVersion().value_or(QString()) : QString();
    if (version.isEmpty())
        co_return failBeforeDevice(
            runText(QT_TRANSLATE_NOOP("FirmwareDashboardView", "Could not determine device firmware version.")));

    setPhase(runText(QT_TRANSLATE_NOOP("FirmwareDashboardView", "Connecting to server...")));
    bool reachable = false;
    if (services.client) {
        auto asking = services.client->isServerReachable();
        reachable = co_await std::move(asking);
        if (!self)
            co_return abandoned();
    }
    if (auto stop = stopIfHIDDropped())
        co_return std::unexpected(*stop);
    std::optional<QString> runFolder;
    if (reachable && services.workFolder) {
        if (auto made = services.workFolder->uniqueFolder(QStringLiteral("recovery")))
            runFolder = *made;
    }
    // A missing client or work folder, an unreachable server and a folder that could not be made
    // all end here. Past this point services.client is not null, which the dereference below and
    // fetchRecoveryData() rely on.
    if (!runFolder)
        co_return failBeforeDevice(runText(QT_TRANSLATE_NOOP("FirmwareDashboardView",
            "Cannot connect to the server. Please check your internet connection and try again.")));
    // Noted before anything is written there, so run() removes the folder whichever step ends the
    // recovery.
    files->runFolder = *runFolder;

    // The language pack of the firmware the device runs now.
    setProgress(0.02);
    setPhase(runText(QT_TRANSLATE_NOOP("FirmwareDashboardView", "Downloading language pack...")));
    const QString packFolder = *runFolder + QStringLiteral("/qrt4410_recovery_lang");
    RecoveryData::removeQuietly(packFolder);
    FirmwareLanguagePackSource source(*services.client, token);
    LanguagePackInstaller::Environment environment;
    environment.source = &source;
    environment.headerKey = services.headerKey;
    LanguagePackInstaller installer(environment);
    auto packProgress = progressReporter(0.02, 0.13);
    // Major versions above 1 take prepareV2, the others prepareV1: 2.0 goes to the first, 1.9 to
    // the second.
    auto preparing = firmwareMajorVersion(version) > 1 ? installer.prepareV2(version, packFolder, packProgress)
                                                       : installer.prepareV1(version, packFolder, packProgress);
    auto prepared = co_await std::move(preparing);
    // Stored before self is tested: if the object is gone, run() still has to clean the pack up.
    if (prepared)
        files->pack = *prepared;
    if (!self)
        co_return abandoned();
    // Tested before the result: a drop may have cancelled the download, and then the user should
    // read of the disconnect and not of a failed language pack.
    if (auto stop = stopIfHIDDropped())
        co_return std::unexpected(*stop);
    if (!prepared) {
        using PackCode = LanguagePackInstaller::Failure::Code;
        const auto& failure = prepared.error();
        logRecovery(QStringLiteral("language pack failed: ") + failure.description());
        co_return failBeforeDevice(failure.code == PackCode::download
                ? runText(QT_TRANSLATE_NOOP("FirmwareDashboardView", "Failed to download language pack."))
                : failure.code == PackCode::extract
                ? runText(QT_TRANSLATE_NOOP("FirmwareDashboardView", "Failed to extract language pack."))
                : failure.description());
    }

    // The recovery data.
    setProgress(0.15);
    auto fetching = fetchRecoveryData(*runFolder);
    const auto recoveryData = co_await std::move(fetching);
    if (!self)
        co_return abandoned();
    if (auto stop = stopIfHIDDropped())
        co_return std::unexpected(*stop);
    if (!recoveryData)
        co_return failBeforeDevice(recoveryData.error());
    setProgress(0.28);

    // The path: the version read at the start, not a fresh one.
    const bool dualMode = (services.usb && services.usb->isDualMode()) || firmwareMajorVersion(version) >= 3;
    logRecovery(QStringLiteral("device %1 — %2 path")
                    .arg(version, dualMode ? QStringLiteral("dual-mode") : QStringLiteral("legacy")));
    // Below major version 3 only the USB manager's word makes a device dual-mode, so a 2.x device
    // can take the legacy path with a pack from prepareV2; from 3 on it is dual-mode regardless.
    if (dualMode) {
        auto running = runDualModeRecovery(*recoveryData, *prepared);
        co_return co_await std::move(running);
    }
    // From here on an older device leaves HID by design: its drop no longer stops the run.
    m_watchingDrops = false;
    auto running = runLegacyRecovery(*recoveryData, *prepared);
    co_return co_await std::move(running);
}

// Returns the unpacked folder or the text for the user. The text can be empty when the run was
// destroyed, and steps() does not show it because it tests self first.
QCoro::Task<std::expected<QString, QString>> DeviceRecoveryRun::fetchRecoveryData(QString runFolder)
{
    const CancelToken token = m_cancel.token();
    QPointer<DeviceRecoveryRun> self(this);
    FirmwareAPIClient* client = m_services.client;
    setPhase(runText(QT_TRANSLATE_NOOP("FirmwareDashboardView", "Fetching recovery data info...")));
    auto looking = client->latestMetadata();
    const auto metadata = co_await std::move(looking);
    if (!self)
        co_return std::unexpected(QString());
    if (!metadata) {
        logRecovery(QStringLiteral("latestMetadata error: ") + metadata.error().description());
        co_return std::unexpected(
            runText(QT_TRANSLATE_NOOP("FirmwareDashboardView", "Failed to fetch recovery data info: "))
            + metadata.error().description());
    }
    // The two texts from the server go in through one arg call, so a %3 inside the version is not
    // taken for the place of the filename.
    logRecovery(QStringLiteral("metadata: id=%1 version=%2 file=%3")
                    .arg(metadata->id)
                    .arg(log::outside(metadata->version), log::outside(metadata->filename)));

    setProgress(0.16);
    setPhase(runText(QT_TRANSLATE_NOOP("FirmwareDashboardView", "Downloading recovery data...")));
    auto progress = progressReporter(0.16, 0.1);
    auto downloading = client->downloadMetadata(metadata->id, progress, token);
    const auto archive = co_await std::move(downloading);
    if (!self) {
        if (archive)
            QFile::remove(*archive);
        co_return std::unexpected(QString());
    }
    if (!archive) {
        logRecovery(QStringLiteral("downloadMetadata error: ") + archive.error().description());
        co_return std::unexpected(
            runText(QT_TRANSLATE_NOOP("FirmwareDashboardView", "Failed to download recovery data.")));
    }
    logRecovery(QStringLiteral("downloaded zip to: ") + *archive);
    ++m_epoch; // late download reports change nothing now
    setProgress(0.26);

    const QString folder = runFolder + QStringLiteral("/qrt4410_recovery_data_%1").arg(metadata->id);
    RecoveryData::removeQuietly(folder);
    setPhase(runText(QT_TRANSLATE_NOOP("FirmwareDashboardView", "Extracting recovery data...")));
    // Captures copies only, so the blocking work does not depend on the run staying alive. The
    // archive is deleted whether or not it could be unpacked.
    auto unpack = [archive = *archive, folder] {
        auto unpacked = unzipArchive(archive, folder);
        QFile::remove(archive);
        return unpacked;
    };
    const auto unpacked = co_await runBlocking(std::move(unpack));
    if (!unpacked) {
        logRecovery(QStringLiteral("unzip error: ") + unpacked.error().description());
        RecoveryData::removeQuietly(folder);
        co_return std::unexpected(
            self ? runText(QT_TRANSLATE_NOOP("FirmwareDashboardView", "Failed to extract recovery data.")) : QString());
    }
    logRecovery(QStringLiteral("unzipped to: ") + folder);
    co_return folder;
}

void DeviceRecoveryRun::logRecovery(const QString& text)
{
    log::tagged("Recovery", text);
}

} // namespace korvel
