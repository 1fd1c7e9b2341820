// The Device page's recovery of a device whose storage is broken: the files it needs are fetched
// first, then the device is put into recovery, its volume erased and refilled.

#include "firmware/page/FirmwareDashboardModel.h"
#include "firmware/page/FirmwareViewText.h"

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
#include "firmware/page/RecoveryData.h"
#include "firmware/page/UpdateFiles.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

namespace korvel {

namespace {

// Tags the recovery's log lines. The failure lines carry the same R1 to R4 codes as the messages
// on the page, so a code the user reads off a dialog can be matched to its line in the log.
void logRecoveryRun(const QString& text)
{
    log::tagged("Recovery", text);
}

// Makes a deep copy of the frame's bytes: this QByteArray constructor copies its input, so the
// result does not depend on how long the frame lives.
QByteArray frame(const HIDCmd::ShortFrame& f)
{
    return QByteArray(reinterpret_cast<const char*>(f.data()), static_cast<qsizetype>(f.size()));
}

// The coordinator's firmware operation of one dual-mode recovery, ended exactly once: with what
// the device said where the run knows it, else on leaving the run (the page went away mid-run) as
// a device that did not take its volume back, so that the hand-over never stays switched off.
class RecoveryOperationEnd {
public:
    explicit RecoveryOperationEnd(QPointer<StorageAccessCoordinator> storage)
        : m_storage(std::move(storage))
    {
    }
    RecoveryOperationEnd(const RecoveryOperationEnd&) = delete;
    RecoveryOperationEnd& operator=(const RecoveryOperationEnd&) = delete;
    // Reports a volume that was not released and no unanswered end command. After an explicit call
    // this does nothing, because m_ended is set by then.
    ~RecoveryOperationEnd() { (*this)(false, false); }

    void operator()(bool storageReleased, bool cmd0BUnanswered)
    {
        if (m_ended)
            return;
        // Set before the coordinator is called, so that the first outcome stands and the
        // destructor cannot report a second one over it. The coordinator is held weakly and may be
        // gone; then there is nothing to tell.
        m_ended = true;
        if (m_storage)
            m_storage->endFirmwareOperation(storageReleased, cmd0BUnanswered);
    }

private:
    QPointer<StorageAccessCoordinator> m_storage;
    bool m_ended = false;
};

} // namespace

// What one recovery made that its end removes: everything lives in one folder of the private
// work folder.
struct FirmwareDashboardModel::RecoveryFiles {
    PrivateWorkFolder* workFolder = nullptr;
    std::optional<PreparedLanguagePack> pack;
    std::optional<QString> runFolder;

    // The pack is cleaned up before the folder it was prepared in is removed. Both fields are
    // reset afterwards, so a second call does nothing. Without a work folder the run folder stays
    // where it is and is merely forgotten.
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

// The four messages here end in a code, R1 to R4. The code is appended outside the translated
// text, so it reads the same in every language and the translation needs no care to keep it.
QString FirmwareDashboardModel::recoveryDisconnectedMessage()
{
    return FirmwareViewText::pageText(QT_TRANSLATE_NOOP("FirmwareDashboardView",
               "The device was disconnected during recovery. Please reconnect it and run Recovery again."))
        + QStringLiteral(" (R1)");
}

QString FirmwareDashboardModel::recoveryFormatFailedMessage()
{
    return FirmwareViewText::pageText(QT_TRANSLATE_NOOP("FirmwareDashboardView", "Couldn't format the device storage."))
        + QStringLiteral(" (R2)");
}

QString FirmwareDashboardModel::recoveryStorageNotBackMessage()
{
    return FirmwareViewText::pageText(
               QT_TRANSLATE_NOOP("FirmwareDashboardView", "The device storage didn't come back after formatting."))
        + QStringLiteral(" (R3)");
}

QString FirmwareDashboardModel::recoveryStorageLostMessage()
{
    return FirmwareViewText::pageText(
               QT_TRANSLATE_NOOP("FirmwareDashboardView", "The device storage became unavailable while copying files."))
        + QStringLiteral(" (R4)");
}

// Separates an erase that failed (R2) from one after which the volume did not come back (R3). It
// also writes the log line, so call it once for a failure, and only when its text is going to be
// shown.
QString FirmwareDashboardModel::formatFailureMessage(const FormatError& error)
{
    if (error.code == FormatError::Code::remountFailed) {
        logRecoveryRun(QStringLiteral("FAILED (R3): the volume didn't remount after the format"));
        return recoveryStorageNotBackMessage();
    }
    logRecoveryRun(QStringLiteral("FAILED (R2): format failed: ") + error.description());
    return recoveryFormatFailedMessage();
}

QString FirmwareDashboardModel::recoveryTitle() const
{
    return m_recoveryPhase.isEmpty()
        ? FirmwareViewText::pageText(QT_TRANSLATE_NOOP("FirmwareDashboardView", "Recovery in progress..."))
        : m_recoveryPhase;
}

void FirmwareDashboardModel::setRecoveryPhase(const QString& phase)
{
    m_recoveryPhase = phase;
    Q_EMIT stateChanged();
}

void FirmwareDashboardModel::setRecoveryResult(bool success, const QString& message)
{
    m_recoveryResult = RecoveryResult { success, message };
    Q_EMIT stateChanged();
}

// Clearing the value does more than hide the bar: reports still queued by the two reporters below
// are dropped while there is no progress, so a late one cannot bring the bar back.
void FirmwareDashboardModel::endRecoveryProgress()
{
    setRecoveryProgress(std::nullopt);
}

// Builds a callback for the copy, which runs in a blocking worker. It touches nothing of the page
// itself but posts to the application object, which outlives the page; whether the page is still
// there is checked on the GUI thread, when the posted call runs.
std::function<void(int, int)> FirmwareDashboardModel::recoveryCopyReporter(const QString& text)
{
    QPointer<FirmwareDashboardModel> self(this);
    // The epoch is fixed when the reporter is made. Raising m_recoveryEpoch later silences its
    // queued reports without having to find or disconnect them.
    const quint64 epoch = m_recoveryEpoch;
    return [self, epoch, text](int done, int total) {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, epoch, text, done, total] {
                if (!self || self->m_recoveryEpoch != epoch || !self->m_recoveryProgress)
                    return;
                self->m_recoveryPhase = QStringLiteral("%1 (%2/%3)").arg(text).arg(done).arg(total);
                // File copying owns the range from 0.9 to 0.99. With 20 of 50 files done the bar
                // stands at 0.9 + 0.09 * 20 / 50 = 0.936. A total of 0 is taken as 1, so an empty
                // copy does not divide by zero.
                self->setRecoveryProgress(0.9 + 0.09 * done / std::max(total, 1));
            },
            Qt::QueuedConnection);
    };
}

// Maps a step's own fraction onto its share of the whole bar. The language pack uses base 0.02 and
// span 0.13: half done gives 0.085, and done gives 0.15, which is where the next step starts.
// Reports are dropped under the same three conditions as those of the copy.
std::function<void(double)> FirmwareDashboardModel::recoveryProgressReporter(double base, double span)
{
    QPointer<FirmwareDashboardModel> self(this);
    const quint64 epoch = m_recoveryEpoch;
    return [self, epoch, base, span](double fraction) {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, epoch, base, span, fraction] {
                if (!self || self->m_recoveryEpoch != epoch || !self->m_recoveryProgress)
                    return;
                self->setRecoveryProgress(base + span * fraction);
            },
            Qt::QueuedConnection);
    };
}

void FirmwareDashboardModel::startRecovery()
{
    // The prompt closes even when the recovery is then refused, so the user is not left with a
    // question whose answer has no effect.
    m_showRecoveryConfirm = false;
    Q_EMIT stateChanged();
    // One operation at a time: a second recovery would erase the volume under the first.
    if (isOperationInProgress()) {
        log::tagged("FW", QStringLiteral("an operation is running — the recovery is not started"));
        return;
    }
    m_operationTask = std::make_shared<CancellationSource>();
    runRecovery(m_operationTask->token());
}

// Called after the waits of a run, and only once the page is known to exist, because it writes to
// it. True means the result is already shown and the caller must return without sending or writing
// more.
bool FirmwareDashboardModel::stopIfHIDDroppedDuringRecovery(const HIDDropMonitor& monitor)
{
    if (!monitor.isTripped())
        return false;
    logRecoveryRun(QStringLiteral("STOPPED: HID dropped — nothing more is sent or written"));
    // Silences the progress reports that are still queued. The progress and the drop flag are then
    // set directly, and the signal from setRecoveryResult announces them together with the
    // failure.
    ++m_recoveryEpoch;
    m_recoveryProgress.reset();
    m_showsHIDDropStop = true;
    setRecoveryResult(false, recoveryDisconnectedMessage());
    return true;
}

// Wraps the steps so that their many early returns share one ending: files removed, progress
// cleared, running flag dropped. Whatever must happen on every way out belongs here and not in
// recoverySteps.
QCoro::Task<> FirmwareDashboardModel::runRecovery(CancelToken token)
{
    QPointer<FirmwareDashboardModel> self(this);
    // The flag may belong to the dashboard and outlive the page. It is looked up now, while the
    // page exists, so that it can still be cleared if the page is gone when the steps end;
    // otherwise it would block later operations.
    const QPointer<FirmwareOperation> running(&operation());
    // Reports left over from an earlier run carry a lower epoch and are ignored from here on.
    ++m_recoveryEpoch;
    setOperationInProgress(true);
    m_recoveryProgress = 0.0;
    m_isDualModeRecovery = false;
    auto monitor = std::make_shared<HIDDropMonitor>();
    m_hidDropMonitor = monitor;
    setShowsHIDDropStop(false);

    // Shared with the steps, which fill it in as they create things. The coroutine keeps it alive,
    // so the clean-up below works without the page.
    auto files = std::make_shared<RecoveryFiles>();
    files->workFolder = m_services.workFolder;
    co_await recoverySteps(std::move(token), monitor, files);

    // Comes before the page check on purpose: the downloaded files have to go whether or not the
    // page is still there.
    files->remove();
    if (!self) {
        if (running)
            running->setRunning(false);
        co_return;
    }
    ++m_recoveryEpoch;
    // The pinned volume belongs to this run alone. Left in place, it would be taken for the erased
    // volume of the next one.
    m_recoveryVolume.reset();
    m_recoveryProgress.reset();
    // Compared first, so that this run clears its own monitor and not one that has been put in its
    // place. The older device's path, for instance, has already let go of it by now.
    if (m_hidDropMonitor == monitor)
        m_hidDropMonitor.reset();
    setOperationInProgress(false);
}

// Fetches everything before the first command goes to the device, so a missing connection or a bad
// download leaves the device as it was. The page can go away at each wait; that is why self is
// tested before any member is touched again.
QCoro::Task<> FirmwareDashboardModel::recoverySteps(
    CancelToken token, std::shared_ptr<HIDDropMonitor> monitor, std::shared_ptr<RecoveryFiles> files)
{
    QPointer<FirmwareDashboardModel> self(this);
    const Services services = m_services;
    // For failures before the device has been touched. They are shown through the update's error
    // dialog, not as a recovery result, since no recovery has begun on the device.
    const auto failBeforeDevice = [this](const QString& text) {
        endRecoveryProgress();
        setFirmwareUpdateState(FirmwareUpdateState::of(FirmwareUpdateState::Kind::error, text));
    };

    // The version the device runs now chooses the language pack and the path.
    const QString version = m_hid ? m_hid->firmwareVersion().value_or(QString()) : QString();
    // Without a version neither the language pack nor the path can be chosen, so the run ends
    // before it asks the server anything.
    if (version.isEmpty()) {
        failBeforeDevice(FirmwareViewText::pageText(
            QT_TRANSLATE_NOOP("FirmwareDashboardView", "Could not determine device firmware version.")));
        co_return;
    }

    setRecoveryPhase(FirmwareViewText::pageText(QT_TRANSLATE_NOOP("FirmwareDashboardView", "Connecting to server...")));
    bool reachable = false;
    if (services.client) {
        auto asking = services.client->isServerReachable();
        reachable = co_await std::move(asking);
        if (!self)
            co_return;
    }
    if (stopIfHIDDroppedDuringRecovery(*monitor))
        co_return;
    std::optional<QString> runFolder;
    if (reachable && services.workFolder) {
        if (auto made = services.workFolder->uniqueFolder(QStringLiteral("recovery")))
            runFolder = *made;
    }
    // Covers three cases with one message: no client, a server that doesn't answer, and a run
    // folder that could not be made. Past this point both the client and the work folder are known
    // to be set.
    if (!runFolder) {
        failBeforeDevice(FirmwareViewText::pageText(QT_TRANSLATE_NOOP("FirmwareDashboardView",
            "Cannot connect to the server. Please check your internet connection and try again.")));
        co_return;
    }
    // Recorded before anything is written into the folder, so that the end of the run removes it
    // on every later return.
    files->runFolder = *runFolder;

    // The language pack of the firmware the device runs now.
    setRecoveryProgress(0.02);
    setRecoveryPhase(
        FirmwareViewText::pageText(QT_TRANSLATE_NOOP("FirmwareDashboardView", "Downloading language pack...")));
    const QString packFolder = *runFolder + QStringLiteral("/qrt4410_recovery_lang");
    RecoveryData::removeQuietly(packFolder);
    // The client can be dereferenced here because reachable stays false without one, and the run
    // has then already ended. The source lives in this coroutine and so outlasts the installer
    // that points to it.
    FirmwareLanguagePackSource source(*services.client, token);
    LanguagePackInstaller::Environment environment;
    environment.source = &source;
    environment.headerKey = services.headerKey;
    LanguagePackInstaller installer(environment);
    // Fills the bar from 0.02 to 0.15. The major version picks the preparation: 2 and above use
    // prepareV2, anything lower uses prepareV1.
    auto packProgress = recoveryProgressReporter(0.02, 0.13);
    auto preparing = firmwareMajorVersion(version) > 1 ? installer.prepareV2(version, packFolder, packProgress)
                                                       : installer.prepareV1(version, packFolder, packProgress);
    auto prepared = co_await std::move(preparing);
    // Stored before the page check, so that the pack is cleaned up even if the page went away
    // during the download.
    if (prepared)
        files->pack = *prepared;
    if (!self)
        co_return;
    if (stopIfHIDDroppedDuringRecovery(*monitor))
        co_return;
    if (!prepared) {
        using Code = LanguagePackInstaller::Failure::Code;
        const auto& failure = prepared.error();
        logRecoveryRun(QStringLiteral("language pack failed: ") + failure.description());
        // Download and extraction failures get a translated text of their own; other failures show
        // the installer's description as it is.
        failBeforeDevice(failure.code == Code::download ? FirmwareViewText::pageText(
                             QT_TRANSLATE_NOOP("FirmwareDashboardView", "Failed to download language pack."))
                : failure.code == Code::extract ? FirmwareViewText::pageText(
                      QT_TRANSLATE_NOOP("FirmwareDashboardView", "Failed to extract language pack."))
                                                : failure.description());
        co_return;
    }

    // The recovery data.
    setRecoveryProgress(0.15);
    auto fetching = fetchRecoveryData(*runFolder, token);
    const auto recoveryData = co_await std::move(fetching);
    if (!self)
        co_return;
    if (stopIfHIDDroppedDuringRecovery(*monitor))
        co_return;
    if (!recoveryData) {
        // The error is already a text for the user. It is empty when the page went away, but that
        // case has returned above.
        failBeforeDevice(recoveryData.error());
        co_return;
    }
    setRecoveryProgress(0.28);

    // The path: the version read at the start, not a fresh one.
    const bool dualMode = (m_usb && m_usb->isDualMode()) || firmwareMajorVersion(version) >= 3;
    // Either sign is enough for the dual-mode path: the USB side reports dual mode, or the major
    // version is 3 or higher. A version 3 device therefore takes it even when the USB object is
    // missing.
    logRecoveryRun(QStringLiteral("device %1 — %2 path")
                       .arg(version, dualMode ? QStringLiteral("dual-mode") : QStringLiteral("legacy")));
    if (dualMode) {
        co_await runDualModeRecovery(*recoveryData, *prepared, monitor);
        co_return;
    }
    // From here on an older device leaves HID by design: its drop no longer stops the run.
    if (m_hidDropMonitor == monitor)
        m_hidDropMonitor.reset();
    co_await runLegacyRecovery(*recoveryData, *prepared);
}

// Returns the folder with the unpacked data, or the text to show. It relies on recoverySteps
// having checked the client, which it uses without a test of its own.
QCoro::Task<std::expected<QString, QString>> FirmwareDashboardModel::fetchRecoveryData(
    QString runFolder, CancelToken token)
{
    QPointer<FirmwareDashboardModel> self(this);
    FirmwareAPIClient* client = m_services.client;
    setRecoveryPhase(
        FirmwareViewText::pageText(QT_TRANSLATE_NOOP("FirmwareDashboardView", "Fetching recovery data info...")));
    auto looking = client->latestMetadata();
    const auto metadata = co_await std::move(looking);
    if (!self)
        co_return std::unexpected(QString());
    if (!metadata) {
        logRecoveryRun(QStringLiteral("latestMetadata error: ") + metadata.error().description());
        co_return std::unexpected(FirmwareViewText::pageText(QT_TRANSLATE_NOOP(
                                      "FirmwareDashboardView", "Failed to fetch recovery data info: "))
            + metadata.error().description());
    }
    logRecoveryRun(QStringLiteral("metadata: id=%1 version=%2 file=%3")
                       .arg(metadata->id)
                       .arg(log::outside(metadata->version), log::outside(metadata->filename)));

    setRecoveryProgress(0.16);
    setRecoveryPhase(
        FirmwareViewText::pageText(QT_TRANSLATE_NOOP("FirmwareDashboardView", "Downloading recovery data...")));
    // Covers 0.16 to 0.26, the value set once the download is done, so the bar does not jump at
    // the end.
    auto progress = recoveryProgressReporter(0.16, 0.1);
    auto downloading = client->downloadMetadata(metadata->id, progress, token);
    const auto archive = co_await std::move(downloading);
    if (!self) {
        // The archive is not recorded in the run's files, so it has to be removed here when the
        // page went away during the download.
        if (archive)
            QFile::remove(*archive);
        co_return std::unexpected(QString());
    }
    if (!archive) {
        logRecoveryRun(QStringLiteral("downloadMetadata error: ") + archive.error().description());
        co_return std::unexpected(FirmwareViewText::pageText(
            QT_TRANSLATE_NOOP("FirmwareDashboardView", "Failed to download recovery data.")));
    }
    logRecoveryRun(QStringLiteral("downloaded zip to: ") + *archive);
    ++m_recoveryEpoch; // late download reports change nothing now
    setRecoveryProgress(0.26);

    // Lies inside the run folder and is removed with it; no separate clean-up is needed after a
    // success.
    const QString folder = runFolder + QStringLiteral("/qrt4410_recovery_data_%1").arg(metadata->id);
    RecoveryData::removeQuietly(folder);
    setRecoveryPhase(
        FirmwareViewText::pageText(QT_TRANSLATE_NOOP("FirmwareDashboardView", "Extracting recovery data...")));
    // Captures copies and not the page, so the work can finish after the page is gone. The archive
    // is deleted whether or not it unpacked, since nothing reads it afterwards.
    auto unpack = [archive = *archive, folder] {
        auto unpacked = unzipArchive(archive, folder);
        QFile::remove(archive);
        return unpacked;
    };
    const auto unpacked = co_await runBlocking(std::move(unpack));
    if (!unpacked) {
        // The partly unpacked folder is removed before self is looked at, and the log line needs
        // no page either. Only the text depends on it: empty when there is nobody to show it to.
        logRecoveryRun(QStringLiteral("unzip error: ") + unpacked.error().description());
        RecoveryData::removeQuietly(folder);
        co_return std::unexpected(self ? FirmwareViewText::pageText(
                                      QT_TRANSLATE_NOOP("FirmwareDashboardView", "Failed to extract recovery data."))
                                       : QString());
    }
    logRecoveryRun(QStringLiteral("unzipped to: ") + folder);
    co_return folder;
}

// Erases the volume, trying again after most failures. The monitor is null on the older device's
// path, where losing HID is expected, and then does not stop the attempts.
QCoro::Task<std::expected<void, FormatError>> FirmwareDashboardModel::formatStorageWithRetries(
    std::shared_ptr<HIDDropMonitor> monitor)
{
    QPointer<FirmwareDashboardModel> self(this);
    setRecoveryPhase(FirmwareViewText::pageText(QT_TRANSLATE_NOOP("FirmwareDashboardView", "Formatting storage...")));
    std::optional<FormatError> previous;
    for (int attempt = 1; attempt <= recoveryFormatAttempts; ++attempt) {
        // Tested before every attempt, so a drop during the pause prevents another erase. The
        // error returned here isn't shown: the dual-mode caller checks the monitor first and shows
        // the disconnect message instead.
        if (monitor && monitor->isTripped())
            co_return std::unexpected(previous.value_or(FormatError::commandFailed(QStringLiteral("cancelled"))));
        if (!m_usb)
            co_return std::unexpected(FormatError::of(FormatError::Code::noDevice));
        auto erasing = m_usb->format(recoveryRemountPolls);
        const auto erased = co_await std::move(erasing);
        if (!self)
            co_return std::unexpected(FormatError::of(FormatError::Code::noDevice));
        if (erased)
            co_return {};
        const FormatError& error = erased.error();
        logRecoveryRun(QStringLiteral("format attempt %1/%2 failed: %3")
                           .arg(attempt)
                           .arg(recoveryFormatAttempts)
                           .arg(error.description()));
        // A failed remount is not tried again but handed back at once, to be shown as R3. The last
        // attempt also returns here, without the pause. With three attempts the user sees "retry
        // 1/2", then "retry 2/2", then the failure.
        if (error.code == FormatError::Code::remountFailed || attempt == recoveryFormatAttempts)
            co_return std::unexpected(error);
        previous = error;
        setRecoveryPhase(FirmwareViewText::pageText(
            QT_TRANSLATE_NOOP("FirmwareDashboardView", "Formatting storage... (retry %1/%2)"))
                             .arg(attempt)
                             .arg(recoveryFormatAttempts - 1));
        co_await sleepFor(std::chrono::milliseconds(800));
        if (!self)
            co_return std::unexpected(error);
    }
    // Reached only if the number of attempts is below one, because the last attempt returns inside
    // the loop.
    co_return std::unexpected(previous.value_or(FormatError::of(FormatError::Code::noDevice)));
}

bool FirmwareDashboardModel::isStoragePresent(const QString& mountPoint) const
{
    if (m_recoveryVolume && m_recoveryVolume->root() == mountPoint)
        return m_recoveryVolume->isPresent();
    if (m_services.mountProbe)
        return m_services.mountProbe(mountPoint).has_value();
    return QFileInfo::exists(mountPoint);
}

// Tells why the storage is lost, or nothing when it is still there or the page has gone; callers
// must test self to tell those two apart. With settle it waits 2.5 seconds first, giving a
// disconnect time to show up before the cause is judged.
QCoro::Task<std::optional<QString>> FirmwareDashboardModel::ensureStorageStillPresent(
    std::optional<QString> mountPoint, bool dualMode, bool settle)
{
    QPointer<FirmwareDashboardModel> self(this);
    if (settle) {
        co_await sleepFor(std::chrono::milliseconds(2500));
        if (!self)
            co_return std::nullopt;
    }
    // Asked of older devices only. On the dual-mode path the HID monitor does this job, and
    // without a mount point the call then amounts to the wait alone.
    if (!dualMode && !(m_usb && m_usb->isConnected())) {
        logRecoveryRun(QStringLiteral("FAILED (R1): the storage device is gone"));
        co_return recoveryDisconnectedMessage();
    }
    if (mountPoint) {
        auto volume = m_recoveryVolume;
        auto probe = m_services.mountProbe;
        // Looks in order of strength: the pinned volume, then the mount probe, then whether the
        // path exists. The last is the weakest, as an ordinary folder at that path passes too. It
        // works on copies, so the worker needs no access to the page.
        auto look = [volume, probe, path = *mountPoint] {
            if (volume && volume->root() == path)
                return volume->isPresent();
            return probe ? probe(path).has_value() : QFileInfo::exists(path);
        };
        const bool present = co_await runBlocking(std::move(look));
        if (!self)
            co_return std::nullopt;
        if (!present) {
            logRecoveryRun(QStringLiteral("FAILED (R4): %1 is gone").arg(log::outside(*mountPoint)));
            co_return recoveryStorageLostMessage();
        }
    }
    co_return std::nullopt;
}

QCoro::Task<std::optional<QString>> FirmwareDashboardModel::storageLostAfterFailedCopy(
    std::optional<QString> mountPoint, bool dualMode)
{
    // Takes the bar away before the settling wait, so it does not stand still on the page for 2.5
    // seconds after the copy has already failed.
    endRecoveryProgress();
    auto guarding = ensureStorageStillPresent(std::move(mountPoint), dualMode, true);
    co_return co_await std::move(guarding);
}

// Writes the recovery data first, then the language files, then flushes. Returns nothing on
// success and the failure's text otherwise; an empty text means the page went away. Callers may
// run it again on the same volume with the same downloaded files.
QCoro::Task<std::optional<QString>> FirmwareDashboardModel::copyRecoveryPayload(QString recoveryData,
    QString mountPoint, PreparedLanguagePack pack, bool dualMode, std::function<bool()> shouldStop)
{
    QPointer<FirmwareDashboardModel> self(this);
    const Services services = m_services;
    // Nothing is written into a folder that is no longer the erased volume.
    const auto volume = m_recoveryVolume;
    // Asked from the worker while it copies, so it holds the volume itself and not the page. It
    // ends the copy on the caller's wish or as soon as the erased volume is no longer there.
    const std::function<bool()> stop
        = [shouldStop, volume] { return (shouldStop && shouldStop()) || (volume && !volume->isPresent()); };
    setRecoveryPhase(
        FirmwareViewText::pageText(QT_TRANSLATE_NOOP("FirmwareDashboardView", "Copying files to device...")));
    // The marker goes before the first file is written, so that a copy that breaks off does not
    // leave one that claims it is complete. Only the older device's path writes it again, as the
    // last step before the eject.
    if (!volume || volume->isPresent())
        LanguagePackInstaller::removeDoneMarker(mountPoint);

    RecoveryData::Progress dataProgress;
    if (dualMode) {
        // Counted ahead so that both copies can share one total. With 40 data files and 10
        // language files the first copy counts up to 40/50 and the second goes on from there.
        auto count = [directory = pack.directory] { return UpdateFiles::countVisibleFiles(directory); };
        const int languageFiles = co_await runBlocking(std::move(count));
        if (!self)
            co_return QString();
        dataProgress = [report = recoveryCopyReporter(FirmwareViewText::pageText(
                            QT_TRANSLATE_NOOP("FirmwareDashboardView", "Copying files to device..."))),
                           languageFiles](int done, int total) { report(done, total + languageFiles); };
    }
    auto copy = [recoveryData, mountPoint, dataProgress, stop] {
        return RecoveryData::copyToVolume(recoveryData, mountPoint, dataProgress, stop);
    };
    const auto copied = co_await runBlocking(std::move(copy));
    if (!self)
        co_return QString();
    if (!copied) {
        logRecoveryRun(QStringLiteral("copy error: ") + copied.error().logText());
        co_return copied.error().description();
    }
    // Where the language files continue counting. With an offset of 40, the fifth of 10 language
    // files is reported as 45/50, which puts the bar at 0.981.
    const int offset = *copied;

    if (!dualMode)
        setRecoveryProgress(0.99);
    setRecoveryPhase(
        FirmwareViewText::pageText(QT_TRANSLATE_NOOP("FirmwareDashboardView", "Copying language files...")));
    LanguagePackInstaller::StepProgress languageProgress;
    if (dualMode) {
        languageProgress = [report = recoveryCopyReporter(FirmwareViewText::pageText(
                                QT_TRANSLATE_NOOP("FirmwareDashboardView", "Copying language files..."))),
                               offset](int done, int total) { report(offset + done, offset + total); };
    } else {
        // Older devices keep the bar at 0.99 and count the language files in the phase text. The
        // epoch check keeps a late count from overwriting the phase after the run has ended.
        const quint64 epoch = m_recoveryEpoch;
        languageProgress = [self, epoch](int done, int total) {
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [self, epoch, done, total] {
                    if (self && self->m_recoveryEpoch == epoch)
                        self->setRecoveryPhase(FirmwareViewText::pageText(
                            QT_TRANSLATE_NOOP("FirmwareDashboardView", "Copying language files... (%1/%2)"))
                                                   .arg(done)
                                                   .arg(total));
                },
                Qt::QueuedConnection);
        };
    }
    LanguagePackInstaller::Environment environment;
    environment.headerKey = services.headerKey;
    environment.flushVolume = services.flushVolume;
    // Names the last step in the log: a plain flush in dual mode, the marker on older devices.
    const QString stepName = dualMode ? QStringLiteral("flush") : QStringLiteral(".done");
    const auto stepFailed = [&stepName](const std::error_code& error) {
        const QString message = QString::fromStdString(error.message());
        logRecoveryRun(QStringLiteral("language pack copy / %1 error: %2").arg(stepName, message));
        return message;
    };
    auto install = [environment, pack, mountPoint, languageProgress, stop] {
        return LanguagePackInstaller(environment).install(pack, mountPoint, languageProgress, stop);
    };
    const auto installed = co_await runBlocking(std::move(install));
    if (!self)
        co_return QString();
    if (!installed)
        co_return stepFailed(installed.error());

    setRecoveryPhase(
        FirmwareViewText::pageText(QT_TRANSLATE_NOOP("FirmwareDashboardView", "Finishing writing to device...")));
    // The volume is checked once more, because a flush of a path that is no longer the volume
    // could succeed and pass for a finished copy. In dual mode without a flush service, sync()
    // takes its place; it reports no errors, so that branch counts as success.
    auto finish = [environment, mountPoint, dualMode, volume]() -> std::expected<void, std::error_code> {
        if (volume && !volume->isPresent())
            return std::unexpected(std::make_error_code(std::errc::no_such_device));
        if (!dualMode)
            return LanguagePackInstaller(environment).flushAndMarkDone(mountPoint);
        if (environment.flushVolume)
            return environment.flushVolume(mountPoint);
        ::sync();
        return {};
    };
    const auto finished = co_await runBlocking(std::move(finish));
    if (!self)
        co_return QString();
    if (!finished)
        co_return stepFailed(finished.error());
    // Only older devices are ejected from here; in dual mode the device takes its volume back on
    // the recovery end command. The eject's result is not looked at, as the files are already
    // flushed and marked by now.
    if (!dualMode && services.ejector) {
        auto ejecting = LanguagePackInstaller::ejectVolume(*services.ejector, mountPoint);
        co_await std::move(ejecting);
    }
    co_return std::nullopt;
}

// The path for devices that leave HID and come back as a storage volume: command, wait for the
// mount, erase, copy. No drop monitor takes part, since the caller has released it.
QCoro::Task<> FirmwareDashboardModel::runLegacyRecovery(QString recoveryData, PreparedLanguagePack pack)
{
    QPointer<FirmwareDashboardModel> self(this);
    setRecoveryPhase(
        FirmwareViewText::pageText(QT_TRANSLATE_NOOP("FirmwareDashboardView", "Sending recovery command...")));
    // The result is ignored: whether the command worked shows in the volume appearing, which the
    // loop below waits for.
    if (m_hid)
        (void)m_hid->sendRaw(frame(HIDCmd::Cmd04), QStringLiteral("Cmd04 recovery"));
    setRecoveryProgress(0.3);
    setRecoveryPhase(
        FirmwareViewText::pageText(QT_TRANSLATE_NOOP("FirmwareDashboardView", "Waiting for device to mount...")));

    // Looks for the mount every 800 ms and adds 0.015 to the bar each time. From 0.3 it reaches
    // the cap of 0.7 after 27 pauses, about 22 seconds, and stays there if more pauses are
    // allowed.
    for (int pauses = 0; !(m_usb && m_usb->mountPath()) && pauses < recoveryMountPauses; ++pauses) {
        co_await sleepFor(std::chrono::milliseconds(800));
        if (!self)
            co_return;
        setRecoveryProgress(std::min(m_recoveryProgress.value_or(0.3) + 0.015, 0.7));
    }
    if (!(m_usb && m_usb->mountPath())) {
        endRecoveryProgress();
        setRecoveryResult(false,
            FirmwareViewText::pageText(QT_TRANSLATE_NOOP("FirmwareDashboardView",
                "Device did not mount after recovery command. Please reconnect and try again.")));
        co_return;
    }

    setRecoveryProgress(0.7);
    auto erasing = formatStorageWithRetries(nullptr);
    const auto erased = co_await std::move(erasing);
    if (!self)
        co_return;
    if (!erased) {
        // Finds out whether the erase failed because the device was unplugged. If so, the user is
        // told to reconnect it (R1) and not that the format failed.
        auto guarding = ensureStorageStillPresent(std::nullopt, false, true);
        auto text = co_await std::move(guarding);
        if (!self)
            co_return;
        endRecoveryProgress();
        setRecoveryResult(false, text ? *text : formatFailureMessage(erased.error()));
        co_return;
    }
    // Read again after the erase, because the volume was remounted and may be mounted elsewhere.
    // Pinning it lets the copy notice when the path stops being this volume.
    const auto mountPoint = m_usb ? m_usb->mountPath() : std::nullopt;
    if (mountPoint && m_services.mountProbe)
        m_recoveryVolume = PinnedVolume::take(*mountPoint, m_services.mountProbe);
    // With a probe, a volume that can't be pinned counts as not back. Without one the mount path
    // alone has to do.
    if (!mountPoint || (m_services.mountProbe && !m_recoveryVolume)) {
        logRecoveryRun(QStringLiteral("FAILED (R3): no mount point after the format"));
        endRecoveryProgress();
        setRecoveryResult(false, recoveryStorageNotBackMessage());
        co_return;
    }

    // A retry copies again but neither downloads nor erases anew: the files are still in the run
    // folder and the volume is already empty or partly filled.
    for (;;) {
        setRecoveryProgress(0.9);
        auto copying = copyRecoveryPayload(recoveryData, *mountPoint, pack, false, [] { return false; });
        const auto message = co_await std::move(copying);
        if (!self)
            co_return;
        if (!message) {
            auto showing = showRecoverySuccess();
            co_await std::move(showing);
            co_return;
        }
        auto judging = judgeFailedCopy(mountPoint, false, *message, [] { return false; });
        const auto after = co_await std::move(judging);
        if (!self || after.next == AfterFailedCopy::Next::stop)
            co_return;
        if (after.next == AfterFailedCopy::Next::retry)
            continue;
        setRecoveryResult(false, after.failure);
        co_return;
    }
}

// Leaves the full bar visible for 600 ms before the success dialog replaces it. False means the
// page went away in that time.
QCoro::Task<bool> FirmwareDashboardModel::showRecoverySuccess()
{
    QPointer<FirmwareDashboardModel> self(this);
    setRecoveryProgress(1.0);
    co_await sleepFor(std::chrono::milliseconds(600));
    if (!self)
        co_return false;
    endRecoveryProgress();
    setRecoveryResult(true);
    co_return true;
}

// Decides what follows a failed copy. Lost storage is ruled out first, since a retry would be
// pointless then; only if the volume is still there is the user asked.
QCoro::Task<FirmwareDashboardModel::AfterFailedCopy> FirmwareDashboardModel::judgeFailedCopy(
    std::optional<QString> mountPoint, bool dualMode, QString message, std::function<bool()> stopped)
{
    using Next = AfterFailedCopy::Next;
    QPointer<FirmwareDashboardModel> self(this);
    auto guarding = storageLostAfterFailedCopy(mountPoint, dualMode);
    const auto gone = co_await std::move(guarding);
    // In dual mode stopped() is more than a question: on a drop it shows the failure and ends the
    // coordinator's operation. It uses the page, so self must be tested before it.
    if (!self || stopped())
        co_return AfterFailedCopy {};
    if (gone)
        co_return AfterFailedCopy { Next::fail, *gone };
    const bool retry = co_await promptPostFormatRetry(message);
    if (!self || stopped())
        co_return AfterFailedCopy {};
    if (retry)
        co_return AfterFailedCopy { Next::retry, {} };
    // The device may have been unplugged while the prompt was open. This check needs no settling
    // wait, and a loss it finds replaces the copy's own message.
    auto lastGuard = ensureStorageStillPresent(mountPoint, dualMode, false);
    const auto lastText = co_await std::move(lastGuard);
    if (!self)
        co_return AfterFailedCopy {};
    co_return AfterFailedCopy { Next::fail, lastText.value_or(message) };
}

// Returns whether the device acknowledged the end, and whether it failed to answer in time. The
// second is true for a timeout alone; other errors, or no HID object, give false for both. Nothing
// of the page is used after the wait, so callers get the answer even when the page has gone.
QCoro::Task<std::pair<bool, bool>> FirmwareDashboardModel::sendRecoveryEnd()
{
    if (!m_hid)
        co_return std::pair { false, false };
    auto sending
        = m_hid->sendStorageCommand(HIDCmd::code::recoveryEnd, HIDCmd::Cmd0B, QStringLiteral("Cmd0B recovery end"), 10);
    const auto answered = co_await std::move(sending);
    if (answered) {
        logRecoveryRun(QStringLiteral("Cmd0B acknowledged"));
        co_return std::pair { true, false };
    }
    logRecoveryRun(QStringLiteral("Cmd0B failed: ") + answered.error().description());
    co_return std::pair { false, answered.error().code == StorageCommandError::Code::timeout };
}

QCoro::Task<> FirmwareDashboardModel::runDualModeRecovery(
    QString recoveryData, PreparedLanguagePack pack, std::shared_ptr<HIDDropMonitor> monitor)
{
    QPointer<FirmwareDashboardModel> self(this);
    QPointer<StorageAccessCoordinator> storage = m_services.coordinator;
    m_isDualModeRecovery = true;
    Q_EMIT stateChanged();
    // Created before the wait for the coordinator, so that a page closed during that wait still
    // ends the operation.
    RecoveryOperationEnd end(storage);
    if (storage) {
        auto beginning = storage->beginFirmwareOperation();
        co_await std::move(beginning);
        if (!self)
            co_return;
    }
    // The drop check: a tripped monitor ends the run here, with nothing more sent or written.
    const auto stopped = [&] {
        // Returns false while HID is up. On a drop the end command is not sent, as there is no
        // connection to carry it, and the coordinator is told that the volume was not released.
        if (!stopIfHIDDroppedDuringRecovery(*monitor))
            return false;
        end(false, false);
        return true;
    };
    // Every device-side failure tells the device that recovery is over.
    std::optional<QString> failure;

    setRecoveryPhase(
        FirmwareViewText::pageText(QT_TRANSLATE_NOOP("FirmwareDashboardView", "Sending recovery command...")));
    // Starts out as "not connected", so a missing HID object takes the same failure path as a
    // command the device refused.
    std::expected<void, StorageCommandError> entered = std::unexpected(StorageCommandError::notConnected());
    if (m_hid) {
        auto sending = m_hid->sendStorageCommand(
            HIDCmd::code::recovery, HIDCmd::Cmd04, QStringLiteral("Cmd04 recovery (dual mode)"), 2);
        entered = co_await std::move(sending);
        if (!self)
            co_return;
    }
    if (stopped())
        co_return;
    if (!entered) {
        logRecoveryRun(QStringLiteral("Cmd04 failed: ") + entered.error().description());
        // Only records the failure instead of returning. The erase and the copy are skipped
        // because of it, and the run still reaches the block that sends the recovery end.
        failure = FirmwareViewText::pageText(
            QT_TRANSLATE_NOOP("FirmwareDashboardView", "The device didn't respond to the recovery command."));
    }

    std::optional<QString> mountPoint;
    if (!failure) {
        setRecoveryProgress(0.3);
        // Moves the bar while the erase, which reports no progress here, is running. It is
        // cancelled straight after the wait and before the page check, so it stops on every way
        // out.
        CancellationSource creep;
        creepRecoveryProgress(creep.token());
        auto erasing = formatStorageWithRetries(monitor);
        const auto erased = co_await std::move(erasing);
        creep.cancel();
        if (!self)
            co_return;
        if (stopped())
            co_return;
        if (!erased) {
            // In dual mode and without a mount point this is just the settling wait. A drop that
            // caused the failed erase gets time to trip the monitor and is then shown as a
            // disconnect, not as a format failure.
            auto settling = ensureStorageStillPresent(std::nullopt, true, true);
            co_await std::move(settling);
            if (!self)
                co_return;
            if (stopped())
                co_return;
            failure = formatFailureMessage(erased.error());
        } else {
            mountPoint = m_usb ? m_usb->mountPath() : std::nullopt;
            if (mountPoint && m_services.mountProbe)
                m_recoveryVolume = PinnedVolume::take(*mountPoint, m_services.mountProbe);
            if (!mountPoint || (m_services.mountProbe && !m_recoveryVolume)) {
                logRecoveryRun(QStringLiteral("FAILED (R3): no mount point after the format"));
                failure = recoveryStorageNotBackMessage();
            }
        }
    }

    // Entered only with a mount point, since each branch above that lacks one sets failure. It is
    // left by a complete copy, by a failure, or by returning after a drop.
    while (!failure) {
        setRecoveryProgress(0.9);
        auto copying
            = copyRecoveryPayload(recoveryData, *mountPoint, pack, true, [monitor] { return monitor->isTripped(); });
        const auto message = co_await std::move(copying);
        if (!self)
            co_return;
        if (stopped())
            co_return;
        if (!message)
            break;
        auto judging = judgeFailedCopy(mountPoint, true, *message, stopped);
        const auto after = co_await std::move(judging);
        if (!self || after.next == AfterFailedCopy::Next::stop)
            co_return;
        if (after.next == AfterFailedCopy::Next::retry)
            continue;
        failure = after.failure;
    }

    if (failure) {
        // Sent after a failure as well, so that the device does not stay in recovery. Its answer
        // doesn't change the message shown, but the coordinator needs it to know whether the
        // device has its volume back.
        auto ending = sendRecoveryEnd();
        const auto [acknowledged, timedOut] = co_await std::move(ending);
        if (!self) {
            end(acknowledged, timedOut);
            co_return;
        }
        endRecoveryProgress();
        setRecoveryResult(false, *failure);
        end(acknowledged, timedOut);
        co_return;
    }

    setRecoveryPhase(FirmwareViewText::pageText(QT_TRANSLATE_NOOP("FirmwareDashboardView", "Finishing recovery...")));
    // The device may restart once it has taken its volume back: that drop is not a failure.
    if (m_hidDropMonitor == monitor)
        m_hidDropMonitor.reset();
    // The copy alone is not a success yet: the device still has to confirm that it took the volume
    // back.
    auto ending = sendRecoveryEnd();
    const auto [acknowledged, timedOut] = co_await std::move(ending);
    if (!self) {
        // The page is gone, but the answer is known. Passing it on here keeps the destructor from
        // reporting a volume that was not released.
        end(acknowledged, timedOut);
        co_return;
    }
    if (acknowledged) {
        auto showing = showRecoverySuccess();
        co_await std::move(showing);
        // The device has its volume back, whether or not the page is still there to say so.
        end(true, timedOut);
        co_return;
    }
    endRecoveryProgress();
    setRecoveryResult(false,
        FirmwareViewText::pageText(
            QT_TRANSLATE_NOOP("FirmwareDashboardView", "The device didn't confirm that recovery finished.")));
    // The files are on the device, yet without its confirmation the run counts as failed. The
    // coordinator also learns whether the device was merely silent or refused the command.
    end(false, timedOut);
}

} // namespace korvel
