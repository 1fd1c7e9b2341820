// The device's part of a recovery: the erase with its retries, the copy onto the erased volume with
// its judgement after a failure, and the two paths that put them in order.

#include "firmware/run/DeviceRecoveryRun.h"

#include "core/Blocking.h"
#include "core/Files.h"
#include "core/Log.h"
#include "core/Sleep.h"
#include "device/hid/HIDDeviceManager.h"
#include "device/protocol/HIDCmd.h"
#include "device/storage/StorageAccessCoordinator.h"
#include "device/usb/FormatError.h"
#include "device/usb/USBDeviceManager.h"
#include "firmware/LanguagePackInstaller.h"
#include "firmware/PreparedLanguagePack.h"
#include "firmware/run/RecoveryData.h"
#include "firmware/run/RunText.h"
#include "firmware/run/UpdateFiles.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace korvel {

namespace {

using RecoveryCode = DeviceRecoveryError::Code;

// Makes a copy of the frame's bytes, so the array does not depend on how long the frame lives.
QByteArray frame(const HIDCmd::ShortFrame& f)
{
    return QByteArray(reinterpret_cast<const char*>(f.data()), static_cast<qsizetype>(f.size()));
}

// The coordinator's firmware operation of one dual-mode recovery, ended exactly once: with what
// the device said where the run knows it, else on leaving the run (the run was let go of mid-way) as
// a device that did not take its volume back, so that the hand-over never stays switched off.
class RecoveryOperationEnd {
public:
    explicit RecoveryOperationEnd(QPointer<StorageAccessCoordinator> storage)
        : m_storage(std::move(storage))
    {
    }
    // A copy would carry its own m_ended flag and end the operation a second time from its
    // destructor.
    RecoveryOperationEnd(const RecoveryOperationEnd&) = delete;
    RecoveryOperationEnd& operator=(const RecoveryOperationEnd&) = delete;
    // Does nothing when the operation was already ended with a real result; otherwise it covers
    // each early return of the run.
    ~RecoveryOperationEnd() { (*this)(false, false); }

    void operator()(bool storageReleased, bool cmd0BUnanswered)
    {
        if (m_ended)
            return;
        // Set before the call, so a call that comes back in here while the coordinator is working
        // finds the operation ended. The first result given is the one that counts.
        m_ended = true;
        if (m_storage)
            m_storage->endFirmwareOperation(storageReleased, cmd0BUnanswered);
    }

private:
    QPointer<StorageAccessCoordinator> m_storage;
    bool m_ended = false;
};

} // namespace

// Erases the storage and tries again after a pause when that fails. With watchDrops set, a tripped
// HID monitor ends the retries. An error returned because the run is gone means nothing; callers
// test their own self pointer first.
QCoro::Task<std::expected<void, FormatError>> DeviceRecoveryRun::formatStorageWithRetries(bool watchDrops)
{
    // The run can be destroyed while a coroutine is suspended. Locals live on in the coroutine
    // frame but members do not, so self is tested after a suspension before a member is touched.
    QPointer<DeviceRecoveryRun> self(this);
    setPhase(runText(QT_TRANSLATE_NOOP("FirmwareDashboardView", "Formatting storage...")));
    std::optional<FormatError> previous;
    for (int attempt = 1; attempt <= formatAttempts; ++attempt) {
        // Gives back the last real error, or "cancelled" when no attempt was made. The dual-mode
        // caller asks its own drop check before it looks at this error.
        if (watchDrops && m_monitor->isTripped())
            co_return std::unexpected(previous.value_or(FormatError::commandFailed(QStringLiteral("cancelled"))));
        if (!m_services.usb)
            co_return std::unexpected(FormatError::of(FormatError::Code::noDevice));
        auto erasing = m_services.usb->format(remountPolls);
        const auto erased = co_await std::move(erasing);
        if (!self)
            co_return std::unexpected(FormatError::of(FormatError::Code::noDevice));
        if (erased)
            co_return {};
        const FormatError& error = erased.error();
        logRecovery(QStringLiteral("format attempt %1/%2 failed: %3")
                        .arg(attempt)
                        .arg(formatAttempts)
                        .arg(error.description()));
        // A failed remount is final on whichever attempt it happens; other errors are retried
        // until the attempts are used up.
        if (error.code == FormatError::Code::remountFailed || attempt == formatAttempts)
            co_return std::unexpected(error);
        // Kept for the drop check at the top of the next turn, which has no error of its own to
        // return.
        previous = error;
        // Counts retries and not attempts: if formatAttempts were 3, the texts would read 1/2 and
        // then 2/2.
        setPhase(runText(QT_TRANSLATE_NOOP("FirmwareDashboardView", "Formatting storage... (retry %1/%2)"))
                     .arg(attempt)
                     .arg(formatAttempts - 1));
        co_await sleepFor(std::chrono::milliseconds(800));
        if (!self)
            co_return std::unexpected(error);
    }
    // The last attempt returns inside the loop, so this line is reached only if formatAttempts is
    // below 1.
    co_return std::unexpected(previous.value_or(FormatError::of(FormatError::Code::noDevice)));
}

// Returns the text to show when the storage is lost, and none when it is still there. None also
// comes back when the run is gone, so the caller must test its self pointer before it trusts the
// answer.
QCoro::Task<std::optional<QString>> DeviceRecoveryRun::ensureStorageStillPresent(
    std::optional<QString> mountPoint, bool dualMode, bool settle)
{
    QPointer<DeviceRecoveryRun> self(this);
    // Waits 2.5 s before looking, so that a loss that takes a moment to show is noticed too.
    if (settle) {
        co_await sleepFor(std::chrono::milliseconds(2500));
        if (!self)
            co_return std::nullopt;
    }
    // On the dual-mode path the USB connection is not part of the judgement; only the mount point
    // below is.
    if (!dualMode && !(m_services.usb && m_services.usb->isConnected())) {
        logRecovery(QStringLiteral("FAILED (R1): the storage device is gone"));
        co_return disconnectedMessage();
    }
    if (mountPoint) {
        // The look runs on a pool thread and may outlast the run, so it works on copies and not on
        // members.
        auto volume = m_volume;
        auto probe = m_services.mountProbe;
        auto look = [volume, probe, path = *mountPoint] {
            // The pinned volume gives the strictest answer, the same file system as before.
            // Without a pin for this path the probe tells whether something is mounted there, and
            // without a probe an existing path has to do.
            if (volume && volume->root() == path)
                return volume->isPresent();
            return probe ? probe(path).has_value() : QFileInfo::exists(path);
        };
        const bool present = co_await runBlocking(std::move(look));
        if (!self)
            co_return std::nullopt;
        if (!present) {
            logRecovery(QStringLiteral("FAILED (R4): %1 is gone").arg(log::outside(*mountPoint)));
            co_return storageLostMessage();
        }
    }
    co_return std::nullopt;
}

QCoro::Task<std::optional<QString>> DeviceRecoveryRun::storageLostAfterFailedCopy(
    std::optional<QString> mountPoint, bool dualMode)
{
    // The progress ends first, so it does not stand there through the 2.5 s of settling.
    endProgress();
    auto guarding = ensureStorageStillPresent(std::move(mountPoint), dualMode, true);
    co_return co_await std::move(guarding);
}

// Writes the recovery data, then the language pack, then flushes, and on the older path ejects.
// None means success and a text is the failure to show. An empty text is returned when the run is
// gone, so callers test self before they read the result.
QCoro::Task<std::optional<QString>> DeviceRecoveryRun::copyRecoveryPayload(QString recoveryData, QString mountPoint,
    PreparedLanguagePack pack, bool dualMode, std::function<bool()> shouldStop)
{
    QPointer<DeviceRecoveryRun> self(this);
    const Services services = m_services;
    // Nothing is written into a folder that is no longer the erased volume.
    const auto volume = m_volume;
    // Called from pool threads between files and blocks, so it owns what it captures. A volume
    // that vanished stops the copy just as the caller's own check does.
    const std::function<bool()> stop
        = [shouldStop, volume] { return (shouldStop && shouldStop()) || (volume && !volume->isPresent()); };
    setPhase(runText(QT_TRANSLATE_NOOP("FirmwareDashboardView", "Copying files to device...")));
    // The marker goes before anything is written, so a copy that breaks off does not leave an
    // earlier marker behind.
    if (!volume || volume->isPresent())
        LanguagePackInstaller::removeDoneMarker(mountPoint);

    RecoveryData::Progress dataProgress;
    if (dualMode) {
        // The language files are counted in advance so that both copies share one total. With 200
        // data files and 40 language files, the data reports 0 to 200 of 240, and language file 1
        // then arrives as 201 of 240.
        auto count = [directory = pack.directory] { return UpdateFiles::countVisibleFiles(directory); };
        const int languageFiles = co_await runBlocking(std::move(count));
        if (!self)
            co_return QString();
        dataProgress
            = [report = copyReporter(runText(QT_TRANSLATE_NOOP("FirmwareDashboardView", "Copying files to device..."))),
                  languageFiles](int done, int total) { report(done, total + languageFiles); };
    }
    auto copy = [recoveryData, mountPoint, dataProgress, stop] {
        return RecoveryData::copyToVolume(recoveryData, mountPoint, dataProgress, stop);
    };
    const auto copied = co_await runBlocking(std::move(copy));
    if (!self)
        co_return QString();
    // A copy stopped because the volume vanished arrives here as "cancelled". judgeFailedCopy
    // looks at the storage afterwards and puts the storage-lost text in its place.
    if (!copied) {
        logRecovery(QStringLiteral("copy error: ") + copied.error().logText());
        co_return copied.error().description();
    }
    // The number of data files in dual mode. On the older path no progress function was passed, so
    // it is 0 and goes unused.
    const int offset = *copied;

    if (!dualMode)
        setProgress(0.99);
    setPhase(runText(QT_TRANSLATE_NOOP("FirmwareDashboardView", "Copying language files...")));
    LanguagePackInstaller::StepProgress languageProgress;
    if (dualMode) {
        languageProgress
            = [report = copyReporter(runText(QT_TRANSLATE_NOOP("FirmwareDashboardView", "Copying language files..."))),
                  offset](int done, int total) { report(offset + done, offset + total); };
    } else {
        // The progress function is called during the blocking install, so it does not touch the
        // run but posts to the application's thread. A text still queued when the run is gone or
        // m_epoch has changed is dropped there.
        const quint64 epoch = m_epoch;
        languageProgress = [self, epoch](int done, int total) {
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [self, epoch, done, total] {
                    if (self && self->m_epoch == epoch)
                        self->setPhase(
                            runText(QT_TRANSLATE_NOOP("FirmwareDashboardView", "Copying language files... (%1/%2)"))
                                .arg(done)
                                .arg(total));
                },
                Qt::QueuedConnection);
        };
    }
    LanguagePackInstaller::Environment environment;
    environment.headerKey = services.headerKey;
    environment.flushVolume = services.flushVolume;
    // Names the step in the log; it has no effect on what is done.
    const QString stepName = dualMode ? QStringLiteral("flush") : QStringLiteral(".done");
    const auto stepFailed = [&stepName](const std::error_code& error) {
        const QString message = QString::fromStdString(error.message());
        logRecovery(QStringLiteral("language pack copy / %1 error: %2").arg(stepName, message));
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

    setPhase(runText(QT_TRANSLATE_NOOP("FirmwareDashboardView", "Finishing writing to device...")));
    auto finish = [environment, mountPoint, dualMode, volume]() -> std::expected<void, std::error_code> {
        // The install may have ended just as the volume went away. Without this look the marker
        // could be written into a bare folder on the computer.
        if (volume && !volume->isPresent())
            return std::unexpected(std::make_error_code(std::errc::no_such_device));
        // The older path writes the done marker together with the flush. The dual-mode path
        // flushes only, through the service's function if there is one and otherwise for all file
        // systems.
        if (!dualMode)
            return LanguagePackInstaller(environment).flushAndMarkDone(mountPoint);
        if (environment.flushVolume)
            return environment.flushVolume(mountPoint);
        files::flushEverything();
        return {};
    };
    const auto finished = co_await runBlocking(std::move(finish));
    if (!self)
        co_return QString();
    if (!finished)
        co_return stepFailed(finished.error());
    // In dual mode the volume is not ejected here; the device gets it back through Cmd0B at the
    // end of the run. What the eject yields does not change the result, as the data is already
    // flushed.
    if (!dualMode && services.ejector) {
        auto ejecting = LanguagePackInstaller::ejectVolume(*services.ejector, mountPoint);
        co_await std::move(ejecting);
    }
    co_return std::nullopt;
}

// The order is Cmd04, the wait for the mount, the erase, pinning the new volume, then the copy,
// repeated for as long as the user asks for a retry. A failed copy does not lead to another erase.
QCoro::Task<DeviceRecoveryRun::Outcome> DeviceRecoveryRun::runLegacyRecovery(
    QString recoveryData, PreparedLanguagePack pack)
{
    QPointer<DeviceRecoveryRun> self(this);
    const auto abandoned = [] { return std::unexpected(DeviceRecoveryError::of(RecoveryCode::abandoned)); };
    const auto failed
        = [](const QString& text) { return std::unexpected(DeviceRecoveryError::of(RecoveryCode::failed, text)); };
    setPhase(runText(QT_TRANSLATE_NOOP("FirmwareDashboardView", "Sending recovery command...")));
    // The result is dropped on purpose: whether the command worked shows in the volume that mounts
    // or does not.
    if (m_services.hid)
        (void)m_services.hid->sendRaw(frame(HIDCmd::Cmd04), QStringLiteral("Cmd04 recovery"));
    setProgress(0.3);
    setPhase(runText(QT_TRANSLATE_NOOP("FirmwareDashboardView", "Waiting for device to mount...")));

    // The mount is looked for before the first pause, so a volume that is already there costs no
    // wait.
    for (int pauses = 0; !(m_services.usb && m_services.usb->mountPath()) && pauses < mountPauses; ++pauses) {
        co_await sleepFor(std::chrono::milliseconds(800));
        if (!self)
            co_return abandoned();
        // Creeps up by 0.015 per pause: 0.69 after 26 pauses, and from the 27th on (about 21.6 s)
        // it is held at 0.7.
        setProgress(std::min(m_progress.value_or(0.3) + 0.015, 0.7));
    }
    if (!(m_services.usb && m_services.usb->mountPath())) {
        endProgress();
        co_return failed(runText(QT_TRANSLATE_NOOP(
            "FirmwareDashboardView", "Device did not mount after recovery command. Please reconnect and try again.")));
    }

    setProgress(0.7);
    auto erasing = formatStorageWithRetries(false);
    const auto erased = co_await std::move(erasing);
    if (!self)
        co_return abandoned();
    if (!erased) {
        // No mount point is passed, because a volume need not be mounted after a failed erase;
        // only the USB connection is judged. If that is lost, its text takes the place of the
        // format error.
        auto guarding = ensureStorageStillPresent(std::nullopt, false, true);
        auto text = co_await std::move(guarding);
        if (!self)
            co_return abandoned();
        endProgress();
        co_return failed(text ? *text : formatFailureMessage(erased.error()));
    }
    // The path is read again, since the erased volume may come back at another one. It is pinned
    // before the first write, so all later checks mean this volume.
    const auto mountPoint = m_services.usb ? m_services.usb->mountPath() : std::nullopt;
    if (mountPoint && m_services.mountProbe)
        m_volume = PinnedVolume::take(*mountPoint, m_services.mountProbe);
    // With a probe, a path at which nothing is mounted counts as no volume. Without a probe
    // nothing is pinned, and the path alone has to do.
    if (!mountPoint || (m_services.mountProbe && !m_volume)) {
        logRecovery(QStringLiteral("FAILED (R3): no mount point after the format"));
        endProgress();
        co_return failed(storageNotBackMessage());
    }

    for (;;) {
        setProgress(0.9);
        // The data and the pack are passed as copies and not moved, because a retry needs them
        // again.
        auto copying = copyRecoveryPayload(recoveryData, *mountPoint, pack, false, [] { return false; });
        const auto message = co_await std::move(copying);
        if (!self)
            co_return abandoned();
        if (!message) {
            auto showing = showSuccess();
            if (!co_await std::move(showing))
                co_return abandoned();
            co_return {};
        }
        // The stop check given here answers false each time, so on this path a stop can only mean
        // that the run is gone.
        auto judging = judgeFailedCopy(mountPoint, false, *message, [] { return false; });
        const auto after = co_await std::move(judging);
        if (!self || after.next == AfterFailedCopy::Next::stop)
            co_return abandoned();
        if (after.next == AfterFailedCopy::Next::retry)
            continue;
        co_return failed(after.failure);
    }
}

// Leaves the full bar up for 0.6 s before it goes. False means the run was destroyed in that time.
QCoro::Task<bool> DeviceRecoveryRun::showSuccess()
{
    QPointer<DeviceRecoveryRun> self(this);
    setProgress(1.0);
    co_await sleepFor(std::chrono::milliseconds(600));
    if (!self)
        co_return false;
    endProgress();
    co_return true;
}

// Decides what follows a failed copy. Lost storage fails at once without a question; otherwise the
// user is asked, and a refusal fails with the copy's own message unless the storage has gone in
// the meantime.
QCoro::Task<DeviceRecoveryRun::AfterFailedCopy> DeviceRecoveryRun::judgeFailedCopy(
    std::optional<QString> mountPoint, bool dualMode, QString message, std::function<bool()> stopped)
{
    using Next = AfterFailedCopy::Next;
    QPointer<DeviceRecoveryRun> self(this);
    auto guarding = storageLostAfterFailedCopy(mountPoint, dualMode);
    const auto gone = co_await std::move(guarding);
    // The order of the two tests matters: stopped may reach into the run, so it must not be called
    // once self is null.
    if (!self || stopped())
        co_return AfterFailedCopy {};
    if (gone)
        co_return AfterFailedCopy { Next::fail, *gone };
    const bool retry = co_await askRetry(message);
    if (!self || stopped())
        co_return AfterFailedCopy {};
    if (retry)
        co_return AfterFailedCopy { Next::retry, {} };
    // The device may have been unplugged while the question was on screen, so it is looked for
    // once more, this time without the settling pause.
    auto lastGuard = ensureStorageStillPresent(mountPoint, dualMode, false);
    const auto lastText = co_await std::move(lastGuard);
    if (!self)
        co_return AfterFailedCopy {};
    co_return AfterFailedCopy { Next::fail, lastText.value_or(message) };
}

// Sends Cmd0B and returns two flags: the device acknowledged it, and it did not answer in time.
// Both are false when there is no HID service or when the command failed in another way. Nothing
// after the await touches a member, so self is not needed here; callers test their own.
QCoro::Task<std::pair<bool, bool>> DeviceRecoveryRun::sendRecoveryEnd()
{
    if (!m_services.hid)
        co_return std::pair { false, false };
    auto sending = m_services.hid->sendStorageCommand(
        HIDCmd::code::recoveryEnd, HIDCmd::Cmd0B, QStringLiteral("Cmd0B recovery end"), 10);
    const auto answered = co_await std::move(sending);
    if (answered) {
        logRecovery(QStringLiteral("Cmd0B acknowledged"));
        co_return std::pair { true, false };
    }
    logRecovery(QStringLiteral("Cmd0B failed: ") + answered.error().description());
    co_return std::pair { false, answered.error().code == StorageCommandError::Code::timeout };
}

// Runs between beginFirmwareOperation and one call of end. A HID drop leaves at once with the
// drop's error. Other device-side failures are collected in failure, so that they all pass through
// the one place that sends Cmd0B.
QCoro::Task<DeviceRecoveryRun::Outcome> DeviceRecoveryRun::runDualModeRecovery(
    QString recoveryData, PreparedLanguagePack pack)
{
    QPointer<DeviceRecoveryRun> self(this);
    const auto abandoned = [] { return std::unexpected(DeviceRecoveryError::of(RecoveryCode::abandoned)); };
    // The copy's stop check holds this shared pointer on a pool thread, so the monitor stays alive
    // even if the run does not.
    const std::shared_ptr<HIDDropMonitor> monitor = m_monitor;
    QPointer<StorageAccessCoordinator> storage = m_services.coordinator;
    m_sink.showDualModeRecovery();
    // Created before the operation begins, so a run that is destroyed during that first await
    // still ends it.
    RecoveryOperationEnd end(storage);
    if (storage) {
        auto beginning = storage->beginFirmwareOperation();
        co_await std::move(beginning);
        if (!self)
            co_return abandoned();
    }
    // The drop check: a tripped monitor ends the run here, with nothing more sent or written.
    std::optional<DeviceRecoveryError> stop;
    // Besides answering, it fills stop and ends the operation, so after a true the caller just
    // returns *stop. It uses the run's members and may be called only after self was tested.
    const auto stopped = [&] {
        stop = stopIfHIDDropped();
        if (!stop)
            return false;
        end(false, false);
        return true;
    };
    // Every device-side failure tells the device that recovery is over.
    std::optional<QString> failure;

    setPhase(runText(QT_TRANSLATE_NOOP("FirmwareDashboardView", "Sending recovery command...")));
    // Starts out as an error, so a missing HID service takes the same way as a command that
    // failed.
    std::expected<void, StorageCommandError> entered = std::unexpected(StorageCommandError::notConnected());
    if (m_services.hid) {
        auto sending = m_services.hid->sendStorageCommand(
            HIDCmd::code::recovery, HIDCmd::Cmd04, QStringLiteral("Cmd04 recovery (dual mode)"), 2);
        entered = co_await std::move(sending);
        if (!self)
            co_return abandoned();
    }
    // Asked before the command's own result, so a dropped link is reported as the drop and not as
    // a device that did not respond.
    if (stopped())
        co_return std::unexpected(*stop);
    if (!entered) {
        logRecovery(QStringLiteral("Cmd04 failed: ") + entered.error().description());
        failure
            = runText(QT_TRANSLATE_NOOP("FirmwareDashboardView", "The device didn't respond to the recovery command."));
    }

    std::optional<QString> mountPoint;
    if (!failure) {
        setProgress(0.3);
        CancellationSource creep;
        creepProgress(creep.token());
        auto erasing = formatStorageWithRetries(true);
        const auto erased = co_await std::move(erasing);
        // Cancelled before the tests below, so that no early return leaves the creeping progress
        // running.
        creep.cancel();
        if (!self)
            co_return abandoned();
        if (stopped())
            co_return std::unexpected(*stop);
        if (!erased) {
            // With no mount point and dualMode set, neither check in there applies. What remains
            // is the 2.5 s pause, after which the drop check can see a link that went down shortly
            // after the erase failed.
            auto settling = ensureStorageStillPresent(std::nullopt, true, true);
            co_await std::move(settling);
            if (!self)
                co_return abandoned();
            if (stopped())
                co_return std::unexpected(*stop);
            failure = formatFailureMessage(erased.error());
        } else {
            mountPoint = m_services.usb ? m_services.usb->mountPath() : std::nullopt;
            if (mountPoint && m_services.mountProbe)
                m_volume = PinnedVolume::take(*mountPoint, m_services.mountProbe);
            if (!mountPoint || (m_services.mountProbe && !m_volume)) {
                logRecovery(QStringLiteral("FAILED (R3): no mount point after the format"));
                failure = storageNotBackMessage();
            }
        }
    }

    // Skipped when an earlier step failed. It is left with failure empty after a complete copy, or
    // with the text that goes into the failure branch below.
    while (!failure) {
        setProgress(0.9);
        auto copying
            = copyRecoveryPayload(recoveryData, *mountPoint, pack, true, [monitor] { return monitor->isTripped(); });
        const auto message = co_await std::move(copying);
        if (!self)
            co_return abandoned();
        if (stopped())
            co_return std::unexpected(*stop);
        if (!message)
            break;
        auto judging = judgeFailedCopy(mountPoint, true, *message, stopped);
        const auto after = co_await std::move(judging);
        if (!self)
            co_return abandoned();
        // self was tested just above, so a stop here comes from stopped answering true inside
        // judgeFailedCopy, and that call has filled the optional.
        if (after.next == AfterFailedCopy::Next::stop)
            co_return std::unexpected(*stop);
        if (after.next == AfterFailedCopy::Next::retry)
            continue;
        failure = after.failure;
    }

    if (failure) {
        auto ending = sendRecoveryEnd();
        const auto [acknowledged, timedOut] = co_await std::move(ending);
        // The run is gone but the device's answer is known, so it is passed on here; the
        // destructor would report false for both. end is a local of this coroutine and still
        // valid.
        if (!self) {
            end(acknowledged, timedOut);
            co_return abandoned();
        }
        endProgress();
        end(acknowledged, timedOut);
        co_return std::unexpected(DeviceRecoveryError::of(RecoveryCode::failed, *failure));
    }

    setPhase(runText(QT_TRANSLATE_NOOP("FirmwareDashboardView", "Finishing recovery...")));
    // The device may restart once it has taken its volume back: that drop is not a failure.
    m_watchingDrops = false;
    auto ending = sendRecoveryEnd();
    const auto [acknowledged, timedOut] = co_await std::move(ending);
    if (!self) {
        end(acknowledged, timedOut);
        co_return abandoned();
    }
    if (acknowledged) {
        auto showing = showSuccess();
        const bool shown = co_await std::move(showing);
        // The device has its volume back, whether or not the run is still there to say so.
        end(true, timedOut);
        if (!shown)
            co_return abandoned();
        co_return {};
    }
    // The files are all on the volume by now, but without the acknowledgement the recovery is
    // reported as failed, and the coordinator learns whether the answer was merely late.
    endProgress();
    end(false, timedOut);
    co_return std::unexpected(DeviceRecoveryError::of(RecoveryCode::failed,
        runText(QT_TRANSLATE_NOOP("FirmwareDashboardView", "The device didn't confirm that recovery finished."))));
}

} // namespace korvel
