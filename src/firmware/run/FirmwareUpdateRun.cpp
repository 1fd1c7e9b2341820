/*
 * Takes a firmware update from download to the device's own update path and clears up afterwards.
 * run() starts the HID watch and shares a RunFiles with prepareAndRun(), which downloads and
 * checks the firmware, prepares the language pack and passes both to the dual-mode or the older
 * device's half. The steps are coroutines, so a QPointer to the run is tested after a wait before
 * its members are used again. Two pieces of state steer them: the monitor, which a HID drop trips
 * and the steps poll, and the report epoch, which retires progress from steps that are over.
 */
#include "firmware/run/FirmwareUpdateRun.h"

#include "core/Blocking.h"
#include "core/Log.h"
#include "core/PrivateWorkFolder.h"
#include "device/hid/HIDDeviceManager.h"
#include "device/protocol/FirmwareVersion.h"
#include "device/usb/USBDeviceManager.h"
#include "firmware/FirmwareAPIClient.h"
#include "firmware/FirmwareLanguagePackSource.h"
#include "firmware/FirmwareValidation.h"
#include "firmware/LanguagePackInstaller.h"
#include "firmware/run/DualModeUpdateRun.h"
#include "firmware/run/GuiThreadReport.h"
#include "firmware/run/LegacyOTAUpdateRun.h"
#include "firmware/run/RunText.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace korvel {

namespace {

using Code = FirmwareUpdateError::Code;

// The outcome of reading and checking the downloaded firmware, made on the thread pool.
struct CheckedFirmware {
    // Must be tested before validation: when the file could not be read, validation is
    // default-constructed and so holds success.
    std::optional<QString> readError;
    std::expected<void, FirmwareValidationError> validation;
    // Empty when readError is set; otherwise the hash of the very bytes that were validated.
    QByteArray sha256;
};

// Reads the file once and uses the same bytes for the checks and the hash, so the two cannot
// describe different contents. Blocking, hence run on the thread pool.
CheckedFirmware checkFirmwareFile(
    const QString& path, const QString& version, const std::optional<QString>& checksum, const FirmwareHeaderKey& key)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return { file.errorString(), {}, {} };
    const QByteArray bytes = file.readAll();
    // readAll() has no error result of its own: after a failed read it returns what it got so far,
    // which would otherwise go on to validation as a short file.
    if (file.error() != QFileDevice::NoError)
        return { file.errorString(), {}, {} };
    return { std::nullopt, validateFirmwareFile(bytes, version, checksum, key),
        QCryptographicHash::hash(bytes, QCryptographicHash::Sha256) };
}

// Keeps the two texts apart: line, with the technical detail, goes to the log, while message is
// what the error carries for the user.
std::unexpected<FirmwareUpdateError> failure(
    const FirmwareUpdateRun::Log& log, const QString& line, Code code, const QString& message)
{
    log(line);
    return std::unexpected(FirmwareUpdateError::of(code, message));
}

QString downloadFailedMessage()
{
    return runText(QT_TRANSLATE_NOOP(
        "FirmwareDashboardView", "Couldn't download the firmware. Check your internet connection and try again."));
}

} // namespace

// What one update run made that its end removes.
struct FirmwareUpdateRun::RunFiles {
    // Not owned; needed to remove runFolder.
    PrivateWorkFolder* workFolder = nullptr;
    std::optional<QString> firmwareFile;
    std::optional<PreparedLanguagePack> languagePack;
    std::optional<QString> runFolder;

    // Takes away only what was noted, so it suits a run that ended at any stage. The resets make a
    // second call do nothing. The pack is cleaned up before the run folder goes, because its
    // directory was made inside that folder.
    void remove()
    {
        if (languagePack)
            languagePack->cleanup();
        if (firmwareFile)
            QFile::remove(*firmwareFile);
        if (runFolder && workFolder)
            workFolder->remove(*runFolder);
        languagePack.reset();
        firmwareFile.reset();
        runFolder.reset();
    }
};

FirmwareUpdateRun::FirmwareUpdateRun(Services services, Sink& sink, QObject* parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_sink(sink)
{
    if (m_services.hid)
        connect(m_services.hid, &HIDDeviceManager::disconnectCountChanged, this, &FirmwareUpdateRun::handleHIDDrop);
    // The transport's notice comes first: the copies stop writing from the moment the device leaves;
    // the run itself stops once the link has worked through the disconnect.
    if (m_services.hid)
        connect(m_services.hid, &HIDDeviceManager::removalNoticed, this, [this] {
            // Before watchHIDDrops() and after the watch is released, a device that leaves is no
            // reason to stop the run. Only the monitor is tripped here; the cancellation source is
            // left to handleHIDDrop().
            if (m_watchingDrops)
                m_monitor->trip();
        });
}

FirmwareUpdateRun::~FirmwareUpdateRun() = default;

void FirmwareUpdateRun::watchHIDDrops()
{
    m_watchingDrops = true;
}

void FirmwareUpdateRun::handleHIDDrop()
{
    stopRunForHIDDrop(m_watchingDrops, *m_monitor, m_cancel);
}

// Gives nothing while the monitor is untripped. Steps call it before reporting a failure of their
// own, because a drop can be what made them fail: a download cut short by it then ends as
// hidDropped (U1) and not as a connection problem.
std::optional<FirmwareUpdateError> FirmwareUpdateRun::stopIfHIDDropped(const Log& log)
{
    if (!m_monitor->isTripped())
        return std::nullopt;
    log(QStringLiteral("STOPPED: HID dropped — nothing more is sent or written"));
    endProgressReports();
    return FirmwareUpdateError::of(Code::hidDropped, updateDisconnectedMessage());
}

// The value is kept as well as shown because later steps read it back: the dual-mode half's creep
// works out its next value from the current one.
void FirmwareUpdateRun::setProgress(std::optional<double> progress)
{
    m_progress = progress;
    m_sink.showProgress(progress);
}

void FirmwareUpdateRun::setPhase(const QString& phase)
{
    m_phase = phase;
    m_sink.showPhase(phase);
}

// Maps a step's own 0 to 1 onto its part of the card: with base 0.45 and span 0.2, a fraction of
// 0.5 shows 0.55. Making a reporter also retires the ones made before it.
std::function<void(double)> FirmwareUpdateRun::progressReporter(double base, double span)
{
    // Called on the transfer's thread; the value is applied on the GUI thread.
    return reportOnGuiThread<double>(this, newReportPhase(),
        [base, span](FirmwareUpdateRun& run, double fraction) { run.setProgress(base + fraction * span); });
}

// The range joins up with the dual-mode half, which sets 0.72 before its copy and 0.95 (0.72 +
// 0.23) once the flush is done.
std::function<void(int, int)> FirmwareUpdateRun::copyProgressReporter(const QString& base)
{
    return copyReport(this, newReportPhase(), base, 0.72, 0.23);
}

std::function<void(int, int)> FirmwareUpdateRun::otaCopyProgressReporter()
{
    return reportOnGuiThread<int, int>(this, newReportPhase(), [](FirmwareUpdateRun& run, int done, int total) {
        // A total of 0 is taken as 1, which avoids a division by zero. With 5 of 10 files the card
        // shows 0.88 + 0.05 = 0.93, and 0.98 when all are done.
        run.setProgress(0.88 + static_cast<double>(done) / std::max(total, 1) * 0.1);
    });
}

// Each call raises the epoch and returns a test bound to the new value. If a download's reporter
// holds 1 and the next step's holds 2, a late download report no longer matches and cannot pull
// the card backwards.
std::function<bool(const FirmwareUpdateRun&)> FirmwareUpdateRun::newReportPhase()
{
    return [epoch = ++m_reportEpoch](const FirmwareUpdateRun& run) { return run.m_reportEpoch == epoch; };
}

FirmwareUpdateRun::Outcome FirmwareUpdateRun::abandoned()
{
    return std::unexpected(FirmwareUpdateError::of(Code::abandoned));
}

// Either sign is enough: a device not seen as dual-mode over USB still takes that path when its
// HID version has a major of 3 or more. With neither, including when no version is known, the
// older path is chosen.
PreparedFirmwareUpdate::Path FirmwareUpdateRun::devicePathFor(bool isDualMode, const std::optional<QString>& hidVersion)
{
    const bool dualMode = isDualMode || (hidVersion && firmwareMajorVersion(*hidVersion) >= 3);
    return dualMode ? PreparedFirmwareUpdate::Path::dualMode : PreparedFirmwareUpdate::Path::legacyOta;
}

QString FirmwareUpdateRun::updateDisconnectedMessage()
{
    // The code is appended outside the translated text, so it reads the same in every language.
    return QCoreApplication::translate("FirmwareDashboardView",
               "The device was disconnected during the update. Please reconnect it and try again.")
        + QStringLiteral(" (U1)");
}

// Static and given its start time, so it needs no run object and can still log after the run is
// gone.
void FirmwareUpdateRun::logFWUpdate(const QString& text, Nanos start)
{
    const double seconds = toSeconds(Clock::instance().now() - start);
    log::line(QStringLiteral("[FWUpdate] +%1s %2").arg(QString::asprintf("%.1f", seconds), text));
}

QCoro::Task<FirmwareUpdateRun::Outcome> FirmwareUpdateRun::run(FirmwareInfo info)
{
    QPointer<FirmwareUpdateRun> self(this);
    const Nanos start = Clock::instance().now();
    setProgress(0.0);
    // Used for the log line only; the path is chosen later from a fresh reading.
    const auto hidVersion = m_services.hid ? m_services.hid->firmwareVersion() : std::nullopt;
    logFWUpdate(QStringLiteral("start: device=%1 → target=%2 (fw id=%3, language pack %4)")
                    .arg(hidVersion.value_or(QStringLiteral("nil")), info.version)
                    .arg(info.id)
                    .arg(firmwareMajorVersion(info.version) < 2 ? QStringLiteral("V1") : QStringLiteral("V2")),
        start);
    // On before the download starts, so a drop during the preparation ends the run too, not just
    // one during the copy.
    watchHIDDrops();
    setPhase(QCoreApplication::translate("FirmwareDashboardView", "Downloading firmware..."));

    // Held by the coroutines and not by the run object, so the files can still be removed after
    // the run has been deleted.
    auto files = std::make_shared<RunFiles>();
    files->workFolder = m_services.workFolder;
    const Log log = [start](const QString& text) { logFWUpdate(text, start); };
    auto running = prepareAndRun(std::move(info), files, log);
    auto outcome = co_await std::move(running);

    // The run's files go, also when the run was let go of mid-way.
    files->remove();
    if (!self)
        co_return abandoned();
    endProgressReports();
    // Cleared directly and not through setProgress(), so the sink gets no call for it.
    m_progress.reset();
    releaseHIDDropWatch();
    co_return outcome;
}

// Works through download, verification and language pack in order, noting each thing it makes in
// files, and leaves their removal to run(). After each wait it first asks whether the run still
// exists, then whether the HID link dropped, and only then looks at the step's own failure.
QCoro::Task<FirmwareUpdateRun::Outcome> FirmwareUpdateRun::prepareAndRun(
    FirmwareInfo info, std::shared_ptr<RunFiles> files, Log log)
{
    QPointer<FirmwareUpdateRun> self(this);
    // Copies, because the members cannot be reached once the run is deleted during a wait.
    const Services services = m_services;
    const CancelToken token = m_cancel.token();
    if (!services.client || !services.workFolder)
        co_return failure(log, QStringLiteral("FAILED downloading firmware: no firmware service"), Code::failed,
            downloadFailedMessage());

    // Download.
    auto downloadProgress = progressReporter(0.0, 0.4);
    auto downloading = services.client->downloadFirmware(info.id, downloadProgress, token);
    const auto downloaded = co_await std::move(downloading);
    if (!self)
        co_return abandoned();
    // Retires reports still queued from the transfer's thread, which could otherwise set the card
    // back after the next step has moved it on.
    endProgressReports();
    if (downloaded)
        files->firmwareFile = *downloaded;
    if (!downloaded) {
        if (auto stop = stopIfHIDDropped(log))
            co_return std::unexpected(*stop);
        co_return failure(log, QStringLiteral("FAILED downloading firmware: ") + downloaded.error().description(),
            Code::failed, downloadFailedMessage());
    }
    const QFileInfo fileInfo(*downloaded);
    log(QStringLiteral("firmware downloaded: %1 bytes").arg(fileInfo.exists() ? fileInfo.size() : -1));
    if (auto stop = stopIfHIDDropped(log))
        co_return std::unexpected(*stop);

    // Verification. Without a checksum every check but the byte sum still runs.
    setProgress(0.4);
    setPhase(QCoreApplication::translate("FirmwareDashboardView", "Verifying firmware..."));
    // Captured by value: the check runs on another thread and must not reach into the run.
    auto check = [path = *downloaded, version = info.version, checksum = info.checksum, key = services.headerKey] {
        return checkFirmwareFile(path, version, checksum, key);
    };
    const CheckedFirmware checked = co_await runBlocking(std::move(check));
    if (!self)
        co_return abandoned();
    if (checked.readError || !checked.validation) {
        if (auto stop = stopIfHIDDropped(log))
            co_return std::unexpected(*stop);
        QString description;
        if (checked.readError) {
            description = *checked.readError;
        } else {
            const FirmwareValidationError& error = checked.validation.error();
            // Only the log gets the two sums and the file name; the user sees the error's general
            // description.
            if (error.code == FirmwareValidationError::Code::checksumMismatch)
                log(QStringLiteral("checksum: server=%1, computed byte sum=%2, download=%3")
                        .arg(error.expected, error.computed, fileInfo.fileName()));
            description = error.description();
        }
        co_return failure(
            log, QStringLiteral("FAILED validating firmware: ") + description, Code::validationFailed, description);
    }
    if (info.checksum)
        log(QStringLiteral("firmware validated (checksum %1)").arg(*info.checksum));
    else
        log(QStringLiteral("firmware has no checksum — only the byte sum was skipped (size, header, padding and "
                           "version checked)"));

    // Language pack.
    setProgress(0.45);
    setPhase(QCoreApplication::translate("FirmwareDashboardView", "Downloading language pack..."));
    // Decided by the target version, not the one on the device: a target of 1.9 takes a V1 pack,
    // 2.0 a V2 pack.
    const bool v1 = firmwareMajorVersion(info.version) < 2;
    std::expected<PreparedLanguagePack, LanguagePackInstaller::Failure> prepared;
    const auto runFolder = services.workFolder->uniqueFolder(QStringLiteral("firmware-update"));
    if (!runFolder) {
        // Put into the installer's own failure type so that it takes the common failure handling
        // below, where it ends as the general language pack message.
        prepared = std::unexpected(LanguagePackInstaller::Failure {
            LanguagePackInstaller::Failure::Code::extract, std::make_error_code(std::errc::permission_denied) });
    } else {
        // Noted before anything is written there, so a half-prepared pack goes with the folder.
        files->runFolder = *runFolder;
        const QString directory = *runFolder + QStringLiteral("/qrt4410_lang_%1").arg(info.id);
        QDir(directory).removeRecursively();
        // The environment points to this local source. Both live in the coroutine's frame and so
        // outlast the wait for the installer.
        FirmwareLanguagePackSource source(*services.client, token);
        LanguagePackInstaller::Environment environment;
        environment.source = &source;
        environment.headerKey = services.headerKey;
        LanguagePackInstaller installer(environment);
        auto packProgress = progressReporter(0.45, 0.2);
        auto preparing = v1 ? installer.prepareV1(info.version, directory, packProgress)
                            : installer.prepareV2(info.version, directory, packProgress);
        prepared = co_await std::move(preparing);
        if (!self) {
            // The pack is not in files yet, so run() would not know to clean it up.
            if (prepared)
                prepared->cleanup();
            co_return abandoned();
        }
        endProgressReports();
    }
    if (!prepared) {
        if (auto stop = stopIfHIDDropped(log))
            co_return std::unexpected(*stop);
        const LanguagePackInstaller::Failure& failed = prepared.error();
        using PackCode = LanguagePackInstaller::Failure::Code;
        // Lookup and validation failures show their own description to the user; the remaining
        // codes share the general download text, and their detail goes to the log only.
        if (failed.code == PackCode::lookup)
            co_return failure(log,
                QStringLiteral("FAILED looking up language pack for %1: %2").arg(info.version, failed.description()),
                Code::failed, failed.description());
        if (failed.code == PackCode::validation)
            co_return failure(log, QStringLiteral("FAILED validating language pack: ") + failed.description(),
                Code::validationFailed, failed.description());
        co_return failure(log, QStringLiteral("FAILED preparing language pack: ") + failed.description(), Code::failed,
            QCoreApplication::translate("FirmwareDashboardView",
                "Couldn't download the language pack. Check your internet connection and try again."));
    }
    // From here on run() sees to the pack's cleanup through files.
    files->languagePack = *prepared;

    // Ready: the branch to the device's own path.
    log(QStringLiteral("language pack ready (%1)")
            .arg(prepared->format == PreparedLanguagePack::Format::v1 ? QStringLiteral("v1") : QStringLiteral("v2")));
    if (auto stop = stopIfHIDDropped(log))
        co_return std::unexpected(*stop);
    setProgress(0.7);

    // The path follows what the device runs now: a device on major 2 that is not in dual mode
    // takes the older path even when the target is 3.0.
    const auto deviceVersion = services.hid ? services.hid->firmwareVersion() : std::nullopt;
    const PreparedFirmwareUpdate update { info, *downloaded, checked.sha256, *prepared,
        devicePathFor(services.usb && services.usb->isDualMode(), deviceVersion) };
    if (update.path == PreparedFirmwareUpdate::Path::dualMode) {
        auto running = runDualModeUpdate(update, log);
        co_return co_await std::move(running);
    }
    auto running = runLegacyOtaUpdate(update, log);
    co_return co_await std::move(running);
}

QCoro::Task<FirmwareUpdateRun::Outcome> FirmwareUpdateRun::runDualModeUpdate(PreparedFirmwareUpdate update, Log log)
{
    // The run is passed as a QPointer, which turns null if the run is deleted while the other half
    // is waiting.
    auto running = DualModeUpdateRun::run(this, std::move(update), std::move(log));
    co_return co_await std::move(running);
}

QCoro::Task<FirmwareUpdateRun::Outcome> FirmwareUpdateRun::runLegacyOtaUpdate(PreparedFirmwareUpdate update, Log log)
{
    auto running = LegacyOTAUpdateRun::run(this, std::move(update), std::move(log));
    co_return co_await std::move(running);
}

} // namespace korvel
