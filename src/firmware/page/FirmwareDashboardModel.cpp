#include "firmware/page/FirmwareDashboardModel.h"

#include "core/Blocking.h"
#include "core/Clock.h"
#include "core/Log.h"
#include "core/PrivateWorkFolder.h"
#include "core/Sleep.h"
#include "device/hid/HIDDeviceManager.h"
#include "device/protocol/FirmwareVersion.h"
#include "device/storage/StorageAccessCoordinator.h"
#include "device/usb/USBDeviceManager.h"
#include "firmware/FirmwareAPIClient.h"
#include "firmware/FirmwareLanguagePackSource.h"
#include "firmware/FirmwareUpdateManager.h"
#include "firmware/FirmwareValidation.h"
#include "firmware/LanguagePackInstaller.h"
#include "firmware/page/DualModeUpdateRun.h"
#include "firmware/page/FirmwareViewText.h"
#include "firmware/page/LegacyOTAUpdateRun.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <chrono>
#include <cstdio>

namespace korvel {

namespace {

void logFW(const QString& text)
{
    log::tagged("FW", text);
}

// The outcome of reading and checking the downloaded firmware, made on the thread pool.
struct CheckedFirmware {
    std::optional<QString> readError;
    std::expected<void, FirmwareValidationError> validation;
    QByteArray sha256;
};

CheckedFirmware checkFirmwareFile(
    const QString& path, const QString& version, const std::optional<QString>& checksum, const FirmwareHeaderKey& key)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return { file.errorString(), {}, {} };
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return { file.errorString(), {}, {} };
    return { std::nullopt, validateFirmwareFile(bytes, version, checksum, key),
        QCryptographicHash::hash(bytes, QCryptographicHash::Sha256) };
}

} // namespace

// What one update run made that its end removes.
struct FirmwareDashboardModel::RunFiles {
    PrivateWorkFolder* workFolder = nullptr;
    std::optional<QString> firmwareFile;
    std::optional<PreparedLanguagePack> languagePack;
    std::optional<QString> runFolder;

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

FirmwareDashboardModel::FirmwareDashboardModel(QObject* parent)
    : QObject(parent)
    , m_bundle { QCoreApplication::applicationVersion(), {} }
{
    connect(this, &FirmwareDashboardModel::deviceChanged, this, &FirmwareDashboardModel::deviceOrStateChanged);
    connect(this, &FirmwareDashboardModel::stateChanged, this, &FirmwareDashboardModel::deviceOrStateChanged);
    connect(this, &FirmwareDashboardModel::stateChanged, this, &FirmwareDashboardModel::coverChanged);
    connect(this, &FirmwareDashboardModel::progressChanged, this, &FirmwareDashboardModel::coverChanged);
}

FirmwareDashboardModel::~FirmwareDashboardModel()
{
    // A recovery parked on the prompt must not wait for a page that is gone.
    m_postFormatRetry.resolve(false);
}

void FirmwareDashboardModel::setEnvironment(DashboardEnvironment* environment)
{
    if (m_environment == environment)
        return;
    m_environment = environment;
    if (environment) {
        m_services.client = environment->firmwareClient();
        m_services.headerKey = environment->firmwareHeaderKey();
        m_services.workFolder = environment->workFolder();
        m_services.coordinator = &environment->storageAccess();
        m_services.mountProbe = environment->objects().mountProbe;
        m_services.statVolume = environment->objects().volumeBlocks;
        m_services.flushVolume = environment->objects().flushVolume;
        m_services.ejector = environment->objects().volumeEjector;
        setFirmwareUpdateManager(&environment->firmwareUpdates());
        setDevices(&environment->hid(), &environment->usb());
    }
    Q_EMIT dependenciesChanged();
}

void FirmwareDashboardModel::setDashboard(PageHost* dashboard)
{
    if (m_dashboard == dashboard)
        return;
    m_dashboard = dashboard;
    Q_EMIT dependenciesChanged();
}

void FirmwareDashboardModel::setDevices(HIDDeviceManager* hid, USBDeviceManager* usb)
{
    if (m_hid)
        disconnect(m_hid, nullptr, this, nullptr);
    if (m_usb)
        disconnect(m_usb, nullptr, this, nullptr);
    m_hid = hid;
    m_usb = usb;
    connectDevices();
    Q_EMIT deviceChanged();
    logContentState();
}

void FirmwareDashboardModel::connectDevices()
{
    if (m_hid) {
        // Changes only: the values found when the page appears start nothing.
        connect(m_hid, &HIDDeviceManager::isConnectedChanged, this, [this] {
            handleHIDConnectedChange(m_hid->isConnected());
            Q_EMIT deviceChanged();
            logContentState();
        });
        connect(m_hid, &HIDDeviceManager::disconnectCountChanged, this,
            &FirmwareDashboardModel::handleHIDDropDuringOperation);
        connect(m_hid, &HIDDeviceManager::firmwareVersionChanged, this, &FirmwareDashboardModel::deviceChanged);
    }
    if (m_usb) {
        connect(m_usb, &USBDeviceManager::isConnectedChanged, this, [this] {
            handleUSBConnectedChange(m_usb->isConnected());
            Q_EMIT deviceChanged();
            logContentState();
        });
    }
}

void FirmwareDashboardModel::setFirmwareUpdateManager(FirmwareUpdateManager* manager)
{
    if (m_manager)
        disconnect(m_manager, nullptr, this, nullptr);
    m_manager = manager;
    if (manager)
        connect(manager, &FirmwareUpdateManager::stateChanged, this, &FirmwareDashboardModel::offerChanged);
    Q_EMIT offerChanged();
}

void FirmwareDashboardModel::setBundleInfo(BundleInfo info)
{
    m_bundle = std::move(info);
    Q_EMIT dependenciesChanged();
}

bool FirmwareDashboardModel::showsDeviceContent() const
{
    return (m_hid && m_hid->isConnected()) || (m_usb && m_usb->isConnected());
}

QString FirmwareDashboardModel::firmwareVersionText() const
{
    const auto version = m_hid ? m_hid->firmwareVersion() : std::nullopt;
    return version.value_or(QStringLiteral("—"));
}

QString FirmwareDashboardModel::appVersionText() const
{
    return FirmwareViewText::appVersionText(m_bundle.shortVersion, m_bundle.build);
}

bool FirmwareDashboardModel::offersUpdate() const
{
    return m_manager && m_manager->availableFirmware().has_value();
}

QString FirmwareDashboardModel::contentStateDescription() const
{
    const bool hid = m_hid && m_hid->isConnected();
    const bool usb = m_usb && m_usb->isConnected();
    if (!hid && !usb)
        return QStringLiteral("statusView (no device)");
    return QStringLiteral("hidContent (hid=%1 usb=%2)").arg(log::boolText(hid), log::boolText(usb));
}

void FirmwareDashboardModel::logContentState()
{
    if (!m_hid || !m_usb)
        return;
    const QString state = contentStateDescription();
    if (state == m_loggedContentState)
        return;
    m_loggedContentState = state;
    logFW(QStringLiteral("body → ") + state);
}

QVariant FirmwareDashboardModel::firmwareUpdateProgressValue() const
{
    return m_firmwareUpdateProgress ? QVariant(*m_firmwareUpdateProgress) : QVariant();
}

double FirmwareDashboardModel::progressFraction() const
{
    return FirmwareViewText::shownFraction(m_firmwareUpdateProgress.value_or(0));
}

QString FirmwareDashboardModel::progressPercentText() const
{
    return FirmwareViewText::percentText(m_firmwareUpdateProgress.value_or(0));
}

QString FirmwareDashboardModel::progressTitle() const
{
    return FirmwareViewText::progressTitle(m_firmwareUpdatePhase);
}

QString FirmwareDashboardModel::updateDialog() const
{
    if (!m_firmwareUpdateState)
        return {};
    using Kind = FirmwareUpdateState::Kind;
    switch (m_firmwareUpdateState->kind) {
    case Kind::updateAvailable:
        return QStringLiteral("updateAvailable");
    case Kind::validationFailed:
        return QStringLiteral("validationFailed");
    case Kind::error:
        return QStringLiteral("error");
    case Kind::dualModeSuccess:
        return QStringLiteral("dualModeSuccess");
    case Kind::dualModeFailed:
        return QStringLiteral("dualModeFailed");
    case Kind::upToDate:
        return QStringLiteral("upToDate");
    case Kind::updateSuccess:
        return QStringLiteral("updateSuccess");
    case Kind::updateFailed:
        return QStringLiteral("updateFailed");
    }
    return {};
}

QString FirmwareDashboardModel::updateDialogMessage() const
{
    if (!m_firmwareUpdateState)
        return {};
    if (m_firmwareUpdateState->kind == FirmwareUpdateState::Kind::dualModeSuccess)
        return QCoreApplication::translate("FirmwareDashboardView", "Firmware updated to ")
            + m_firmwareUpdateState->text + QStringLiteral(".");
    return m_firmwareUpdateState->text;
}

QString FirmwareDashboardModel::updateDialogVersion() const
{
    return m_firmwareUpdateState && m_firmwareUpdateState->info ? m_firmwareUpdateState->info->version : QString();
}

QString FirmwareDashboardModel::updateErrorHint() const
{
    // An update that failed after the device was involved always asks for a reconnection.
    return FirmwareViewText::errorHint(showsDeviceContent(), true);
}

QString FirmwareDashboardModel::recoveryErrorHint() const
{
    return FirmwareViewText::errorHint(showsDeviceContent(), m_isDualModeRecovery || m_showsHIDDropStop);
}

bool FirmwareDashboardModel::isPageCovered() const
{
    return m_firmwareUpdateProgress || m_firmwareUpdateState || m_showRecoveryConfirm || m_recoveryProgress
        || m_recoveryResult || m_postFormatRetryMessage;
}

double FirmwareDashboardModel::recoveryFraction() const
{
    return FirmwareViewText::shownFraction(m_recoveryProgress.value_or(0));
}

QString FirmwareDashboardModel::recoveryPercentText() const
{
    return FirmwareViewText::percentText(m_recoveryProgress.value_or(0));
}

QVariant FirmwareDashboardModel::recoveryProgressValue() const
{
    return m_recoveryProgress ? QVariant(*m_recoveryProgress) : QVariant();
}

QString FirmwareDashboardModel::recoveryResultKind() const
{
    if (!m_recoveryResult)
        return {};
    return m_recoveryResult->success ? QStringLiteral("success") : QStringLiteral("failure");
}

QVariant FirmwareDashboardModel::postFormatRetryMessageValue() const
{
    return m_postFormatRetryMessage ? QVariant(*m_postFormatRetryMessage) : QVariant();
}

void FirmwareDashboardModel::setOperationInProgress(bool running)
{
    operation().setRunning(running);
    Q_EMIT stateChanged();
}

void FirmwareDashboardModel::setFirmwareUpdateProgress(std::optional<double> progress)
{
    if (m_firmwareUpdateProgress == progress)
        return;
    m_firmwareUpdateProgress = progress;
    Q_EMIT progressChanged();
}

void FirmwareDashboardModel::setFirmwareUpdatePhase(const QString& phase)
{
    if (m_firmwareUpdatePhase == phase)
        return;
    m_firmwareUpdatePhase = phase;
    Q_EMIT progressChanged();
}

void FirmwareDashboardModel::setFirmwareUpdateState(std::optional<FirmwareUpdateState> state)
{
    m_firmwareUpdateState = std::move(state);
    Q_EMIT stateChanged();
}

void FirmwareDashboardModel::setShowsHIDDropStop(bool shows)
{
    m_showsHIDDropStop = shows;
    Q_EMIT stateChanged();
}

void FirmwareDashboardModel::setRecoveryProgress(std::optional<double> progress)
{
    m_recoveryProgress = progress;
    Q_EMIT stateChanged();
}

void FirmwareDashboardModel::checkForFirmwareUpdate()
{
    // The button is disabled while a check runs; a second click must not start another.
    if (m_isCheckingUpdate)
        return;
    checkForUpdate();
}

QCoro::Task<> FirmwareDashboardModel::checkForUpdate()
{
    if (m_isCheckingUpdate || !m_manager)
        co_return;
    QPointer<FirmwareDashboardModel> self(this);
    QPointer<FirmwareUpdateManager> manager = m_manager;
    m_isCheckingUpdate = true;
    Q_EMIT stateChanged();
    auto checking = manager->checkForUpdate(m_hid ? m_hid->firmwareVersion() : std::nullopt);
    const auto checked = co_await std::move(checking);
    if (!self)
        co_return;
    if (!checked)
        setFirmwareUpdateState(
            FirmwareUpdateState::of(FirmwareUpdateState::Kind::error, checked.error().description()));
    else if (manager && manager->availableFirmware())
        setFirmwareUpdateState(FirmwareUpdateState::available(*manager->availableFirmware()));
    else
        setFirmwareUpdateState(FirmwareUpdateState::of(FirmwareUpdateState::Kind::upToDate));
    m_isCheckingUpdate = false;
    Q_EMIT stateChanged();
}

void FirmwareDashboardModel::updateNow()
{
    if (m_manager && m_manager->availableFirmware())
        startFirmwareUpdate(*m_manager->availableFirmware());
}

void FirmwareDashboardModel::dismissUpdateDialog()
{
    setFirmwareUpdateState(std::nullopt);
}

void FirmwareDashboardModel::acceptUpdateAvailable()
{
    if (!m_firmwareUpdateState || !m_firmwareUpdateState->info)
        return;
    const FirmwareInfo info = *m_firmwareUpdateState->info;
    setFirmwareUpdateState(std::nullopt);
    startFirmwareUpdate(info);
}

void FirmwareDashboardModel::closeUpdateFailure()
{
    m_firmwareUpdateState.reset();
    setShowsHIDDropStop(false);
}

void FirmwareDashboardModel::openRecovery()
{
    m_showRecoveryConfirm = true;
    Q_EMIT stateChanged();
}

void FirmwareDashboardModel::cancelRecovery()
{
    m_showRecoveryConfirm = false;
    Q_EMIT stateChanged();
}

void FirmwareDashboardModel::confirmRecovery()
{
    startRecovery();
}

void FirmwareDashboardModel::closeRecoveryResult()
{
    m_recoveryResult.reset();
    setShowsHIDDropStop(false);
}

void FirmwareDashboardModel::answerPostFormatRetry(bool retry)
{
    m_postFormatRetryMessage.reset();
    m_postFormatRetry.resolve(retry);
    Q_EMIT stateChanged();
}

void FirmwareDashboardModel::resolvePostFormatRetry(bool retry)
{
    answerPostFormatRetry(retry);
}

ReplySlot<bool>::Ticket FirmwareDashboardModel::promptPostFormatRetry(const QString& message)
{
    m_postFormatRetry.resolve(false);
    m_postFormatRetryMessage = message;
    Q_EMIT stateChanged();
    return m_postFormatRetry.arm();
}

void FirmwareDashboardModel::handleHIDDropDuringOperation()
{
    if (!m_hidDropMonitor)
        return;
    logFW(QStringLiteral("HID dropped during a FW update / recovery — stopping it"));
    m_hidDropMonitor->trip();
    m_hidDropMonitor.reset();
    if (m_operationTask)
        m_operationTask->cancel();
    if (m_postFormatRetry.isWaiting())
        answerPostFormatRetry(false);
}

void FirmwareDashboardModel::handleHIDConnectedChange(bool connected)
{
    if (!connected || m_showsHIDDropStop)
        return;
    m_firmwareUpdateState.reset();
    m_recoveryResult.reset();
    Q_EMIT stateChanged();
}

void FirmwareDashboardModel::handleUSBConnectedChange(bool connected)
{
    if (connected) {
        if (isOperationInProgress() || m_showsHIDDropStop)
            return;
        if (m_recoveryResult && !m_recoveryResult->success) {
            m_recoveryResult.reset();
            Q_EMIT stateChanged();
        }
        return;
    }
    if (m_postFormatRetry.isWaiting())
        answerPostFormatRetry(false);
}

QCoro::Task<> FirmwareDashboardModel::creepRecoveryProgress(CancelToken token)
{
    QPointer<FirmwareDashboardModel> self(this);
    while (!token.isCancelled()) {
        co_await sleepFor(std::chrono::milliseconds(500), token);
        if (!self || token.isCancelled() || !self->m_recoveryProgress)
            co_return;
        const double p = *self->m_recoveryProgress;
        self->setRecoveryProgress(p + (recoveryCreepLimit - p) * 0.08);
    }
}

void FirmwareDashboardModel::reportRecoveryDownloadProgress(double fraction)
{
    setRecoveryProgress(0.16 + 0.1 * fraction);
}

PreparedFirmwareUpdate::Path FirmwareDashboardModel::devicePathFor(
    bool isDualMode, const std::optional<QString>& hidVersion)
{
    const bool dualMode = isDualMode || (hidVersion && firmwareMajorVersion(*hidVersion) >= 3);
    return dualMode ? PreparedFirmwareUpdate::Path::dualMode : PreparedFirmwareUpdate::Path::legacyOta;
}

QString FirmwareDashboardModel::updateDisconnectedMessage()
{
    return QCoreApplication::translate("FirmwareDashboardView",
               "The device was disconnected during the update. Please reconnect it and try again.")
        + QStringLiteral(" (U1)");
}

void FirmwareDashboardModel::logFWUpdate(const QString& text, Nanos start)
{
    const double seconds = toSeconds(Clock::instance().now() - start);
    log::line(QStringLiteral("[FWUpdate] +%1s %2").arg(QString::asprintf("%.1f", seconds), text));
}

std::function<void(double)> FirmwareDashboardModel::progressReporter(double base, double span)
{
    const quint64 epoch = ++m_reportEpoch;
    QPointer<FirmwareDashboardModel> self(this);
    // Called on the transfer's thread; the value is applied on the GUI thread.
    return [self, epoch, base, span](double fraction) {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, epoch, base, span, fraction] {
                if (!self || self->m_reportEpoch != epoch || !self->m_firmwareUpdateProgress)
                    return;
                self->setFirmwareUpdateProgress(base + fraction * span);
            },
            Qt::QueuedConnection);
    };
}

std::function<void(int, int)> FirmwareDashboardModel::copyProgressReporter(const QString& base)
{
    const quint64 epoch = ++m_reportEpoch;
    QPointer<FirmwareDashboardModel> self(this);
    return [self, epoch, base](int done, int total) {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, epoch, base, done, total] {
                if (!self || self->m_reportEpoch != epoch || !self->m_firmwareUpdateProgress)
                    return;
                self->setFirmwareUpdatePhase(QStringLiteral("%1 (%2/%3)").arg(base).arg(done).arg(total));
                self->setFirmwareUpdateProgress(0.72 + 0.23 * done / std::max(total, 1));
            },
            Qt::QueuedConnection);
    };
}

void FirmwareDashboardModel::startFirmwareUpdate(const FirmwareInfo& info)
{
    // One operation at a time: a second start while the card is up would reach the device twice.
    if (isOperationInProgress()) {
        logFW(QStringLiteral("an operation is running — the new update is ignored"));
        return;
    }
    m_operationTask = std::make_shared<CancellationSource>();
    runFirmwareUpdate(info, m_operationTask->token());
}

void FirmwareDashboardModel::showUpdateOutcome(FirmwareUpdateState state)
{
    endProgressReports();
    setFirmwareUpdateProgress(std::nullopt);
    setFirmwareUpdateState(std::move(state));
}

bool FirmwareDashboardModel::stopIfHIDDroppedDuringUpdate(const HIDDropMonitor& monitor, const Log& log)
{
    if (!monitor.isTripped())
        return false;
    log(QStringLiteral("STOPPED: HID dropped — nothing more is sent or written"));
    endProgressReports();
    setFirmwareUpdateProgress(std::nullopt);
    m_showsHIDDropStop = true;
    setFirmwareUpdateState(
        FirmwareUpdateState::of(FirmwareUpdateState::Kind::dualModeFailed, updateDisconnectedMessage()));
    return true;
}

void FirmwareDashboardModel::failRun(const Log& log, const QString& line, FirmwareUpdateState state)
{
    log(line);
    showUpdateOutcome(std::move(state));
}

QCoro::Task<> FirmwareDashboardModel::runFirmwareUpdate(FirmwareInfo info, CancelToken token)
{
    QPointer<FirmwareDashboardModel> self(this);
    const QPointer<FirmwareOperation> running(&operation());
    const Nanos start = Clock::instance().now();
    setOperationInProgress(true);
    setFirmwareUpdateProgress(0.0);
    const auto hidVersion = m_hid ? m_hid->firmwareVersion() : std::nullopt;
    logFWUpdate(QStringLiteral("start: device=%1 → target=%2 (fw id=%3, language pack %4)")
                    .arg(hidVersion.value_or(QStringLiteral("nil")), info.version)
                    .arg(info.id)
                    .arg(firmwareMajorVersion(info.version) < 2 ? QStringLiteral("V1") : QStringLiteral("V2")),
        start);
    auto monitor = std::make_shared<HIDDropMonitor>();
    m_hidDropMonitor = monitor;
    setShowsHIDDropStop(false);
    setFirmwareUpdatePhase(QCoreApplication::translate("FirmwareDashboardView", "Downloading firmware..."));

    auto files = std::make_shared<RunFiles>();
    files->workFolder = m_services.workFolder;
    co_await updateSteps(std::move(info), std::move(token), monitor, files, start);

    if (self) {
        self->endRun(files, monitor);
        co_return;
    }
    // The page went away under the run: its files still go, and the dashboard is no longer busy.
    files->remove();
    if (running)
        running->setRunning(false);
}

void FirmwareDashboardModel::endRun(
    const std::shared_ptr<RunFiles>& files, const std::shared_ptr<HIDDropMonitor>& monitor)
{
    endProgressReports();
    files->remove();
    if (m_hidDropMonitor == monitor)
        m_hidDropMonitor.reset();
    setOperationInProgress(false);
}

QCoro::Task<> FirmwareDashboardModel::updateSteps(FirmwareInfo info, CancelToken token,
    std::shared_ptr<HIDDropMonitor> monitor, std::shared_ptr<RunFiles> files, Nanos start)
{
    QPointer<FirmwareDashboardModel> self(this);
    const Log log = [start](const QString& text) { logFWUpdate(text, start); };
    const Services services = m_services;
    if (!services.client || !services.workFolder) {
        failRun(log, QStringLiteral("FAILED downloading firmware: no firmware service"),
            FirmwareUpdateState::of(FirmwareUpdateState::Kind::error,
                QCoreApplication::translate("FirmwareDashboardView",
                    "Couldn't download the firmware. Check your internet connection and try again.")));
        co_return;
    }

    // Download.
    auto downloadProgress = progressReporter(0.0, 0.4);
    auto downloading = services.client->downloadFirmware(info.id, downloadProgress, token);
    const auto downloaded = co_await std::move(downloading);
    if (!self)
        co_return;
    endProgressReports();
    if (downloaded)
        files->firmwareFile = *downloaded;
    if (!downloaded) {
        if (stopIfHIDDroppedDuringUpdate(*monitor, log))
            co_return;
        failRun(log, QStringLiteral("FAILED downloading firmware: ") + downloaded.error().description(),
            FirmwareUpdateState::of(FirmwareUpdateState::Kind::error,
                QCoreApplication::translate("FirmwareDashboardView",
                    "Couldn't download the firmware. Check your internet connection and try again.")));
        co_return;
    }
    const QFileInfo fileInfo(*downloaded);
    log(QStringLiteral("firmware downloaded: %1 bytes").arg(fileInfo.exists() ? fileInfo.size() : -1));
    if (stopIfHIDDroppedDuringUpdate(*monitor, log))
        co_return;

    // Verification. Without a checksum every check but the byte sum still runs.
    setFirmwareUpdateProgress(0.4);
    setFirmwareUpdatePhase(QCoreApplication::translate("FirmwareDashboardView", "Verifying firmware..."));
    auto check = [path = *downloaded, version = info.version, checksum = info.checksum, key = services.headerKey] {
        return checkFirmwareFile(path, version, checksum, key);
    };
    const CheckedFirmware checked = co_await runBlocking(std::move(check));
    if (!self)
        co_return;
    if (checked.readError || !checked.validation) {
        if (stopIfHIDDroppedDuringUpdate(*monitor, log))
            co_return;
        QString description;
        if (checked.readError) {
            description = *checked.readError;
        } else {
            const FirmwareValidationError& error = checked.validation.error();
            if (error.code == FirmwareValidationError::Code::checksumMismatch)
                log(QStringLiteral("checksum: server=%1, computed byte sum=%2, download=%3")
                        .arg(error.expected, error.computed, fileInfo.fileName()));
            description = error.description();
        }
        failRun(log, QStringLiteral("FAILED validating firmware: ") + description,
            FirmwareUpdateState::of(FirmwareUpdateState::Kind::validationFailed, description));
        co_return;
    }
    if (info.checksum)
        log(QStringLiteral("firmware validated (checksum %1)").arg(*info.checksum));
    else
        log(QStringLiteral("firmware has no checksum — only the byte sum was skipped (size, header, padding and "
                           "version checked)"));

    // Language pack.
    setFirmwareUpdateProgress(0.45);
    setFirmwareUpdatePhase(QCoreApplication::translate("FirmwareDashboardView", "Downloading language pack..."));
    const bool v1 = firmwareMajorVersion(info.version) < 2;
    std::expected<PreparedLanguagePack, LanguagePackInstaller::Failure> prepared;
    const auto runFolder = services.workFolder->uniqueFolder(QStringLiteral("firmware-update"));
    if (!runFolder) {
        prepared = std::unexpected(LanguagePackInstaller::Failure {
            LanguagePackInstaller::Failure::Code::extract, std::make_error_code(std::errc::permission_denied) });
    } else {
        files->runFolder = *runFolder;
        const QString directory = *runFolder + QStringLiteral("/qrt4410_lang_%1").arg(info.id);
        QDir(directory).removeRecursively();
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
            if (prepared)
                prepared->cleanup();
            co_return;
        }
        endProgressReports();
    }
    if (!prepared) {
        if (stopIfHIDDroppedDuringUpdate(*monitor, log))
            co_return;
        const LanguagePackInstaller::Failure& failure = prepared.error();
        using Code = LanguagePackInstaller::Failure::Code;
        if (failure.code == Code::lookup)
            failRun(log,
                QStringLiteral("FAILED looking up language pack for %1: %2").arg(info.version, failure.description()),
                FirmwareUpdateState::of(FirmwareUpdateState::Kind::error, failure.description()));
        else if (failure.code == Code::validation)
            failRun(log, QStringLiteral("FAILED validating language pack: ") + failure.description(),
                FirmwareUpdateState::of(FirmwareUpdateState::Kind::validationFailed, failure.description()));
        else
            failRun(log, QStringLiteral("FAILED preparing language pack: ") + failure.description(),
                FirmwareUpdateState::of(FirmwareUpdateState::Kind::error,
                    QCoreApplication::translate("FirmwareDashboardView",
                        "Couldn't download the language pack. Check your internet connection and try again.")));
        co_return;
    }
    files->languagePack = *prepared;

    // Ready: the branch to the device's own path.
    log(QStringLiteral("language pack ready (%1)")
            .arg(prepared->format == PreparedLanguagePack::Format::v1 ? QStringLiteral("v1") : QStringLiteral("v2")));
    if (stopIfHIDDroppedDuringUpdate(*monitor, log))
        co_return;
    setFirmwareUpdateProgress(0.7);

    const auto deviceVersion = m_hid ? m_hid->firmwareVersion() : std::nullopt;
    const bool dualMode
        = (m_usb && m_usb->isDualMode()) || (deviceVersion && firmwareMajorVersion(*deviceVersion) >= 3);
    const PreparedFirmwareUpdate update { info, *downloaded, checked.sha256, *prepared,
        dualMode ? PreparedFirmwareUpdate::Path::dualMode : PreparedFirmwareUpdate::Path::legacyOta };
    if (update.path == PreparedFirmwareUpdate::Path::dualMode) {
        auto running = runDualModeUpdate(update, monitor, log);
        co_await std::move(running);
    } else {
        auto running = runLegacyOtaUpdate(update, monitor, log);
        co_await std::move(running);
    }
}

QCoro::Task<> FirmwareDashboardModel::runDualModeUpdate(
    PreparedFirmwareUpdate update, std::shared_ptr<HIDDropMonitor> monitor, Log log)
{
    auto running = DualModeUpdateRun::run(this, std::move(update), std::move(monitor), std::move(log));
    co_await std::move(running);
}

QCoro::Task<> FirmwareDashboardModel::runLegacyOtaUpdate(
    PreparedFirmwareUpdate update, std::shared_ptr<HIDDropMonitor> monitor, Log log)
{
    auto running = LegacyOTAUpdateRun::run(this, std::move(update), std::move(monitor), std::move(log));
    co_await std::move(running);
}

} // namespace korvel
