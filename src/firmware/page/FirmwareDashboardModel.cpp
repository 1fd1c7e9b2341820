/*
 * Holds what the firmware page shows and turns device, manager and user events into changes of
 * that state. The device and manager setters drop the old connections before making new ones, so a
 * signal is handled once. The update and recovery states are optionals whose presence decides
 * which dialog or progress is up, and the getters derive texts and enums from them on demand.
 * Setters emit the signal that makes those getters be read again. A few methods clear a field
 * directly and leave the signal to the setter they call next, so that setter must signal even when
 * its own value stays the same.
 */
#include "firmware/page/FirmwareDashboardModel.h"

#include "core/Log.h"
#include "device/hid/HIDDeviceManager.h"
#include "device/usb/USBDeviceManager.h"
#include "firmware/FirmwareUpdateManager.h"
#include "firmware/page/FirmwarePageServices.h"
#include "firmware/page/FirmwareViewText.h"

#include <QCoreApplication>

namespace korvel {

namespace {

void logFW(const QString& text)
{
    log::tagged("FW", text);
}

} // namespace

void FirmwareDashboardModel::setServices(FirmwarePageServices* services)
{
    if (m_servicesObject == services)
        return;
    m_servicesObject = services;
    if (services) {
        m_services.client = services->firmwareClient();
        m_services.headerKey = services->firmwareHeaderKey();
        m_services.workFolder = services->workFolder();
        m_services.coordinator = &services->storageAccess();
        m_services.mountProbe = services->objects().mountProbe;
        m_services.statVolume = services->objects().volumeBlocks;
        m_services.flushVolume = services->objects().flushVolume;
        m_services.ejector = services->objects().volumeEjector;
        // The manager and the devices go through their setters rather than plain assignment,
        // because those also move the signal connections.
        setFirmwareUpdateManager(&services->firmwareUpdates());
        setDevices(&services->hid(), &services->usb());
    }
    Q_EMIT dependenciesChanged();
}

void FirmwareDashboardModel::setDashboard(PageHost* dashboard)
{
    if (m_dashboard == dashboard)
        return;
    // The outgoing host is told to stop showing a failure, since it gets no further word from this
    // page. The new one then receives the current state at once instead of waiting for a change.
    if (m_dashboard)
        m_dashboard->setShowingFailure(false);
    m_dashboard = dashboard;
    publishFailureShown();
    Q_EMIT dependenciesChanged();
}

// A failure can come from the update dialog or from the recovery. Dialogs that are not failures
// fall through to the recovery result, so a failed recovery counts even while another dialog is
// set.
bool FirmwareDashboardModel::showsFailure() const
{
    switch (updateDialog()) {
    case UpdateDialog::UpdateFailed:
    case UpdateDialog::ValidationFailed:
    case UpdateDialog::Error:
    case UpdateDialog::DualModeFailed:
        return true;
    default:
        return recoveryResult() == RecoveryResult::Failure;
    }
}

void FirmwareDashboardModel::publishFailureShown()
{
    if (m_dashboard)
        m_dashboard->setShowingFailure(showsFailure());
}

// Disconnecting first also covers being given the same device again, which would otherwise have
// its handlers run twice per signal.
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
    // The lambdas read the member instead of capturing the device. That works because setDevices
    // disconnects the old device before the member changes.
    if (m_hid) {
        // Changes only: the values found when the page appears start nothing.
        connect(m_hid, &HIDDeviceManager::isConnectedChanged, this, [this] {
            // Runs before deviceChanged, so whoever reacts to that signal already finds outdated
            // results cleared.
            handleHIDConnectedChange(m_hid->isConnected());
            Q_EMIT deviceChanged();
            logContentState();
        });
        // The version text is derived from the device, so a new version is announced through the
        // same signal as a connection change.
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
    // The offer is not stored here but read from the manager, so its state changes are passed on
    // as offerChanged.
    if (manager)
        connect(manager, &FirmwareUpdateManager::stateChanged, this, &FirmwareDashboardModel::offerChanged);
    Q_EMIT offerChanged();
}

void FirmwareDashboardModel::setBundleInfo(BundleInfo info)
{
    m_bundle = std::move(info);
    Q_EMIT dependenciesChanged();
}

// Either link is enough: a device connected only over USB counts as present.
bool FirmwareDashboardModel::showsDeviceContent() const
{
    return (m_hid && m_hid->isConnected()) || (m_usb && m_usb->isConnected());
}

// A dash stands for both a missing device and one that has not reported its version.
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

// Writes a line only when the description differs from the last one logged, so repeated signals
// for hid=true usb=true give one line. Nothing is logged until both devices are set, which avoids
// a half-known state during setup.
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

// An invalid variant means no progress is shown, which keeps it apart from a progress of 0. The
// fraction and percent getters below use 0 for both.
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
    // There is no default case, so a compiler can warn when a new kind is not mapped. The return
    // after the switch covers values outside the enum.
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
    // This kind stores only the version, so 2.1 is shown as "Firmware updated to 2.1." The other
    // kinds already carry their full message.
    if (m_firmwareUpdateState->kind == FirmwareUpdateState::Kind::dualModeSuccess)
        return QCoreApplication::translate("FirmwareDashboardView", "Firmware updated to ")
            + m_firmwareUpdateState->text + QStringLiteral(".");
    return m_firmwareUpdateState->text;
}

// Only states that carry firmware info have a version; the rest give an empty string.
QString FirmwareDashboardModel::updateDialogVersion() const
{
    return m_firmwareUpdateState && m_firmwareUpdateState->info ? m_firmwareUpdateState->info->version : QString();
}

QString FirmwareDashboardModel::updateErrorHint() const
{
    // An update that failed after the device was involved always asks for a reconnection.
    return FirmwareViewText::errorHint(showsDeviceContent(), true);
}

// Unlike the update hint, the second argument depends on the case: it is set for a dual-mode
// recovery or after a stop for a dropped HID link.
QString FirmwareDashboardModel::recoveryErrorHint() const
{
    return FirmwareViewText::errorHint(showsDeviceContent(), m_isDualModeRecovery || m_showsHIDDropStop);
}

bool FirmwareDashboardModel::isPageCovered() const
{
    // The optionals are tested for presence, not value, so a progress of exactly 0 already covers
    // the page.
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

// An empty phase means that the recovery has not named a step yet, so a general title stands in.
QString FirmwareDashboardModel::recoveryTitle() const
{
    return m_recoveryPhase.isEmpty()
        ? FirmwareViewText::pageText(QT_TRANSLATE_NOOP("FirmwareDashboardView", "Recovery in progress..."))
        : m_recoveryPhase;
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
    // Progress arrives often during a run, so an equal value is dropped here without a signal.
    // Passing nullopt takes the progress away.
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
    // The phase shares the progress signal because progressTitle is derived from it.
    Q_EMIT progressChanged();
}

void FirmwareDashboardModel::setFirmwareUpdateState(std::optional<FirmwareUpdateState> state)
{
    m_firmwareUpdateState = std::move(state);
    Q_EMIT stateChanged();
}

// Signals even when the flag does not change. closeUpdateFailure and closeRecoveryResult clear
// their own field first and rely on this signal to announce it.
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
    // The returned task is dropped on purpose: a QCoro task starts at once and runs on without its
    // handle.
    checkForUpdate();
}

QCoro::Task<> FirmwareDashboardModel::checkForUpdate()
{
    if (m_isCheckingUpdate || !m_manager)
        co_return;
    // The page can be destroyed while the check is running. After the await, self is tested before
    // any member is touched.
    QPointer<FirmwareDashboardModel> self(this);
    // Keeps hold of the manager that was asked, so the offer is read from that one even if
    // m_manager is replaced meanwhile.
    QPointer<FirmwareUpdateManager> manager = m_manager;
    // Set before the await, so a second call made during the check returns at the guard above.
    m_isCheckingUpdate = true;
    Q_EMIT stateChanged();
    auto checking = manager->checkForUpdate(m_hid ? m_hid->firmwareVersion() : std::nullopt);
    const auto checked = co_await std::move(checking);
    if (!self)
        co_return;
    // An error wins over any offer the manager may still hold from an earlier check. Without an
    // error, the offer decides between the two remaining dialogs.
    if (!checked)
        setFirmwareUpdateState(
            FirmwareUpdateState::of(FirmwareUpdateState::Kind::error, checked.error().description()));
    else if (manager && manager->availableFirmware())
        setFirmwareUpdateState(FirmwareUpdateState::available(*manager->availableFirmware()));
    else
        setFirmwareUpdateState(FirmwareUpdateState::of(FirmwareUpdateState::Kind::upToDate));
    // Cleared after the result is set, so there is no moment with the check finished and no
    // outcome to show.
    m_isCheckingUpdate = false;
    Q_EMIT stateChanged();
}

// Starts from the manager's current offer without going through a dialog, and does nothing if the
// offer has gone.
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
    // Copied before the state is cleared, because the info lives inside that state and is
    // destroyed with it.
    const FirmwareInfo info = *m_firmwareUpdateState->info;
    setFirmwareUpdateState(std::nullopt);
    startFirmwareUpdate(info);
}

void FirmwareDashboardModel::closeUpdateFailure()
{
    // Reset directly, so that the setter below announces both changes with one signal.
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

// The answer goes to the recovery run that asked; with no run left it is ignored.
void FirmwareDashboardModel::resolvePostFormatRetry(bool retry)
{
    if (m_recoveryRun)
        m_recoveryRun->answerRetry(retry);
}

void FirmwareDashboardModel::handleHIDConnectedChange(bool connected)
{
    // Only a new connection clears old results. After a stop for a dropped HID link they stay
    // until the user closes them, or plugging the device back in would wipe the explanation.
    if (!connected || m_showsHIDDropStop)
        return;
    m_firmwareUpdateState.reset();
    m_recoveryResult.reset();
    Q_EMIT stateChanged();
}

void FirmwareDashboardModel::handleUSBConnectedChange(bool connected)
{
    if (connected) {
        // During an operation the device may reconnect as part of the work, so nothing is cleared
        // then.
        if (isOperationInProgress() || m_showsHIDDropStop)
            return;
        // Narrower than the HID handler: only a failed recovery is cleared. A success and any
        // update dialog stay up.
        if (m_recoveryResult && !m_recoveryResult->success) {
            m_recoveryResult.reset();
            Q_EMIT stateChanged();
        }
    }
    // An unplug answers the recovery's question after a failed copy: the run hears it itself.
}

} // namespace korvel
