#include "firmware/page/FirmwareDashboardModel.h"

#include "core/Log.h"
#include "dashboard/DashboardEnvironment.h"
#include "dashboard/MainDashboardModel.h"
#include "device/hid/HIDDeviceManager.h"
#include "device/usb/USBDeviceManager.h"
#include "firmware/FirmwareUpdateManager.h"
#include "firmware/page/FirmwareViewText.h"

#include <QCoreApplication>

namespace korvel {

namespace {

void logFW(const QString& text)
{
    log::tagged("FW", text);
}

} // namespace

// What a run shows, shown on the page.
class FirmwareDashboardModel::UpdateSink final : public FirmwareUpdateRun::Sink {
public:
    explicit UpdateSink(FirmwareDashboardModel& page)
        : m_page(page)
    {
    }
    void showProgress(std::optional<double> progress) override { m_page.setFirmwareUpdateProgress(progress); }
    void showPhase(const QString& phase) override { m_page.setFirmwareUpdatePhase(phase); }

private:
    FirmwareDashboardModel& m_page;
};

class FirmwareDashboardModel::RecoverySink final : public DeviceRecoveryRun::Sink {
public:
    explicit RecoverySink(FirmwareDashboardModel& page)
        : m_page(page)
    {
    }
    void showProgress(std::optional<double> progress) override { m_page.setRecoveryProgress(progress); }
    void showPhase(const QString& phase) override { m_page.setRecoveryPhase(phase); }
    void showDualModeRecovery() override
    {
        m_page.m_isDualModeRecovery = true;
        Q_EMIT m_page.stateChanged();
    }
    void showRetryPrompt(const std::optional<QString>& message) override
    {
        m_page.m_postFormatRetryMessage = message;
        Q_EMIT m_page.stateChanged();
    }

private:
    FirmwareDashboardModel& m_page;
};

FirmwareDashboardModel::FirmwareDashboardModel(QObject* parent)
    : QObject(parent)
    , m_bundle { QCoreApplication::applicationVersion(), {} }
    , m_updateSink(std::make_unique<UpdateSink>(*this))
    , m_recoverySink(std::make_unique<RecoverySink>(*this))
{
    connect(this, &FirmwareDashboardModel::deviceChanged, this, &FirmwareDashboardModel::deviceOrStateChanged);
    connect(this, &FirmwareDashboardModel::stateChanged, this, &FirmwareDashboardModel::deviceOrStateChanged);
    connect(this, &FirmwareDashboardModel::stateChanged, this, &FirmwareDashboardModel::coverChanged);
    connect(this, &FirmwareDashboardModel::progressChanged, this, &FirmwareDashboardModel::coverChanged);
}

// A run still going ends with the page: it stops at its next step.
FirmwareDashboardModel::~FirmwareDashboardModel() = default;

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

void FirmwareDashboardModel::setDashboard(MainDashboardModel* dashboard)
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

FirmwareDashboardModel::UpdateDialog FirmwareDashboardModel::updateDialog() const
{
    if (!m_firmwareUpdateState)
        return UpdateDialog::None;
    using Kind = FirmwareUpdateState::Kind;
    switch (m_firmwareUpdateState->kind) {
    case Kind::updateAvailable:
        return UpdateDialog::UpdateAvailable;
    case Kind::validationFailed:
        return UpdateDialog::ValidationFailed;
    case Kind::error:
        return UpdateDialog::Error;
    case Kind::dualModeSuccess:
        return UpdateDialog::DualModeSuccess;
    case Kind::dualModeFailed:
        return UpdateDialog::DualModeFailed;
    case Kind::upToDate:
        return UpdateDialog::UpToDate;
    case Kind::updateSuccess:
        return UpdateDialog::UpdateSuccess;
    case Kind::updateFailed:
        return UpdateDialog::UpdateFailed;
    }
    return UpdateDialog::None;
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

FirmwareDashboardModel::RecoveryResult FirmwareDashboardModel::recoveryResult() const
{
    if (!m_recoveryResult)
        return RecoveryResult::None;
    return m_recoveryResult->success ? RecoveryResult::Success : RecoveryResult::Failure;
}

QString FirmwareDashboardModel::recoveryTitle() const
{
    return m_recoveryPhase.isEmpty() ? FirmwareViewText::pageText("Recovery in progress...") : m_recoveryPhase;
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

void FirmwareDashboardModel::setRecoveryPhase(const QString& phase)
{
    m_recoveryPhase = phase;
    Q_EMIT stateChanged();
}

void FirmwareDashboardModel::setRecoveryResult(bool success, const QString& message)
{
    m_recoveryResult = ShownRecoveryResult { success, message };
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

void FirmwareDashboardModel::resolvePostFormatRetry(bool retry)
{
    if (m_recoveryRun)
        m_recoveryRun->answerRetry(retry);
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
    }
    // An unplug answers the recovery's question after a failed copy: the run hears it itself.
}

FirmwareUpdateRun::Services FirmwareDashboardModel::updateServices() const
{
    FirmwareUpdateRun::Services services;
    services.hid = m_hid;
    services.usb = m_usb;
    services.manager = m_manager;
    services.client = m_services.client;
    services.headerKey = m_services.headerKey;
    services.workFolder = m_services.workFolder;
    services.coordinator = m_services.coordinator;
    services.mountProbe = m_services.mountProbe;
    services.statVolume = m_services.statVolume;
    services.flushVolume = m_services.flushVolume;
    services.ejector = m_services.ejector;
    return services;
}

DeviceRecoveryRun::Services FirmwareDashboardModel::recoveryServices() const
{
    DeviceRecoveryRun::Services services;
    services.hid = m_hid;
    services.usb = m_usb;
    services.client = m_services.client;
    services.headerKey = m_services.headerKey;
    services.workFolder = m_services.workFolder;
    services.coordinator = m_services.coordinator;
    services.mountProbe = m_services.mountProbe;
    services.flushVolume = m_services.flushVolume;
    services.ejector = m_services.ejector;
    return services;
}

void FirmwareDashboardModel::startFirmwareUpdate(const FirmwareInfo& info)
{
    // One operation at a time: a second start while the card is up would reach the device twice.
    if (isOperationInProgress()) {
        logFW(QStringLiteral("an operation is running — the new update is ignored"));
        return;
    }
    runFirmwareUpdate(info);
}

QCoro::Task<> FirmwareDashboardModel::runFirmwareUpdate(FirmwareInfo info)
{
    QPointer<FirmwareDashboardModel> self(this);
    const QPointer<FirmwareOperation> running(&operation());
    setOperationInProgress(true);
    setShowsHIDDropStop(false);
    m_updateRun = std::make_unique<FirmwareUpdateRun>(updateServices(), *m_updateSink);
    auto updating = m_updateRun->run(std::move(info));
    const auto outcome = co_await std::move(updating);
    if (!self) {
        // The page went away under the run: the dashboard is no longer busy.
        if (running)
            running->setRunning(false);
        co_return;
    }
    showUpdateOutcome(outcome);
    setOperationInProgress(false);
}

void FirmwareDashboardModel::showUpdateOutcome(const FirmwareUpdateRun::Outcome& outcome)
{
    using Kind = FirmwareUpdateState::Kind;
    using Code = FirmwareUpdateError::Code;
    setFirmwareUpdateProgress(std::nullopt);
    if (outcome) {
        const bool dualMode = outcome->path == PreparedFirmwareUpdate::Path::dualMode;
        setFirmwareUpdateState(dualMode ? FirmwareUpdateState::of(Kind::dualModeSuccess, outcome->version)
                                        : FirmwareUpdateState::of(Kind::updateSuccess));
        return;
    }
    const FirmwareUpdateError& error = outcome.error();
    switch (error.code) {
    case Code::failed:
        setFirmwareUpdateState(FirmwareUpdateState::of(Kind::error, error.message));
        return;
    case Code::validationFailed:
        setFirmwareUpdateState(FirmwareUpdateState::of(Kind::validationFailed, error.message));
        return;
    case Code::hidDropped:
        m_showsHIDDropStop = true;
        [[fallthrough]];
    case Code::deviceFailed:
        setFirmwareUpdateState(FirmwareUpdateState::of(Kind::dualModeFailed, error.message));
        return;
    case Code::otaFailed:
        setFirmwareUpdateState(FirmwareUpdateState::of(Kind::updateFailed));
        return;
    case Code::abandoned:
        return;
    }
}

void FirmwareDashboardModel::startRecovery()
{
    m_showRecoveryConfirm = false;
    Q_EMIT stateChanged();
    // One operation at a time: a second recovery would erase the volume under the first.
    if (isOperationInProgress()) {
        logFW(QStringLiteral("an operation is running — the recovery is not started"));
        return;
    }
    runRecovery();
}

QCoro::Task<> FirmwareDashboardModel::runRecovery()
{
    QPointer<FirmwareDashboardModel> self(this);
    const QPointer<FirmwareOperation> running(&operation());
    setOperationInProgress(true);
    m_isDualModeRecovery = false;
    setShowsHIDDropStop(false);
    m_recoveryRun = std::make_unique<DeviceRecoveryRun>(recoveryServices(), *m_recoverySink);
    auto recovering = m_recoveryRun->run();
    const auto outcome = co_await std::move(recovering);
    if (!self) {
        if (running)
            running->setRunning(false);
        co_return;
    }
    showRecoveryOutcome(outcome);
    m_recoveryProgress.reset();
    setOperationInProgress(false);
}

void FirmwareDashboardModel::showRecoveryOutcome(const DeviceRecoveryRun::Outcome& outcome)
{
    using Code = DeviceRecoveryError::Code;
    if (outcome) {
        setRecoveryResult(true);
        return;
    }
    const DeviceRecoveryError& error = outcome.error();
    switch (error.code) {
    case Code::beforeDevice:
        setFirmwareUpdateState(FirmwareUpdateState::of(FirmwareUpdateState::Kind::error, error.message));
        return;
    case Code::hidDropped:
        m_showsHIDDropStop = true;
        [[fallthrough]];
    case Code::failed:
        setRecoveryResult(false, error.message);
        return;
    case Code::abandoned:
        return;
    }
}

} // namespace korvel
