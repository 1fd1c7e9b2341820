// The Device page's side of its runs: what it hands a run, how a run's progress reaches the page,
// and how its outcome shows.

#include "firmware/page/FirmwareDashboardModel.h"

#include "core/Log.h"

#include <QCoreApplication>

namespace korvel {

// What a run shows, shown on the page.
class FirmwareDashboardModel::UpdateSink final : public FirmwareUpdateRun::Sink {
public:
    explicit UpdateSink(FirmwareDashboardModel& page)
        : m_page(page)
    {
    }
    void showProgress(std::optional<double> progress) override { m_page.setFirmwareUpdateProgress(progress); }
    void showPhase(const QString& phase) override { m_page.setFirmwareUpdatePhase(phase); }
    // The request to tap the device's screen: the dialog without a button, which the device's
    // leaving for its flash takes away again (as its return over HID would).
    void showTapPrompt(bool shown) override
    {
        using Kind = FirmwareUpdateState::Kind;
        if (shown)
            m_page.setFirmwareUpdateState(FirmwareUpdateState::of(Kind::updateSuccess));
        else if (m_page.m_firmwareUpdateState && m_page.m_firmwareUpdateState->kind == Kind::updateSuccess)
            m_page.setFirmwareUpdateState(std::nullopt);
    }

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
    // The dashboard keeps the page (and the window) up while a failure waits to be read.
    connect(this, &FirmwareDashboardModel::stateChanged, this, &FirmwareDashboardModel::publishFailureShown);
}

// A run still going ends with the page: it stops at its next step. A failure it showed goes with it.
FirmwareDashboardModel::~FirmwareDashboardModel()
{
    if (m_dashboard)
        m_dashboard->setShowingFailure(false);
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
        log::tagged("FW", QStringLiteral("an operation is running — the new update is ignored"));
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
        // The notice "Firmware updated to …" once the device runs the new firmware; an older device
        // that has yet to flash it keeps the request to tap its screen.
        setFirmwareUpdateState(outcome->awaitsTap ? FirmwareUpdateState::of(Kind::updateSuccess)
                                                  : FirmwareUpdateState::of(Kind::dualModeSuccess, outcome->version));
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
        log::tagged("FW", QStringLiteral("an operation is running — the recovery is not started"));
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
