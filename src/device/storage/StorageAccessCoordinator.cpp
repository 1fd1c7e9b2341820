#include "device/storage/StorageAccessCoordinator.h"

#include "core/Log.h"
#include "core/Sleep.h"
#include "device/hid/StorageLockDevice.h"
#include "device/protocol/FirmwareVersion.h"
#include "device/storage/DeviceWriteGate.h"
#include "device/storage/HIDDeviceStorageLink.h"
#include "device/storage/LeftoverSweep.h"
#include "device/storage/QuitAlerts.h"
#include "device/storage/StorageDeviceLinks.h"
#include "device/storage/SystemPowerMonitor.h"
#include "device/storage/USBDeviceStorageLink.h"
#include "device/storage/VolumeFlusher.h"

namespace korvel {

void StorageAccessCoordinator::logAccess(const QString& text)
{
    log::tagged("StorageAccess", text);
}

StorageAccessCoordinator::StorageAction StorageAccessCoordinator::decide(const Decision& d)
{
    if (!d.isDualMode || !d.sessionActive || d.isFirmwareOperationActive)
        return StorageAction::none;
    const bool wanted = d.onMediaPage && d.windowVisible && !d.isSleeping && !d.isTerminating;
    switch (d.state) {
    case State::inactive:
    case State::acquiring:
    case State::releasing:
        return StorageAction::none;
    case State::unknown:
        return wanted ? StorageAction::acquire : StorageAction::reset;
    case State::released:
        return wanted ? StorageAction::acquire : StorageAction::none;
    case State::granted:
        return wanted ? StorageAction::none : StorageAction::release;
    case State::failed:
        // A failed acquire waits for the user's retry; leaving the page resets with Cmd0A.
        return wanted ? StorageAction::none : StorageAction::reset;
    }
    return StorageAction::none;
}

QString StorageAccessCoordinator::stateName(State state)
{
    switch (state) {
    case State::inactive:
        return QStringLiteral("inactive");
    case State::unknown:
        return QStringLiteral("unknown");
    case State::released:
        return QStringLiteral("released");
    case State::acquiring:
        return QStringLiteral("acquiring");
    case State::granted:
        return QStringLiteral("granted");
    case State::releasing:
        return QStringLiteral("releasing");
    case State::failed:
        return QStringLiteral("failed");
    }
    return {};
}

StorageAccessCoordinator::StorageAccessCoordinator(Services services, QObject* parent)
    : QObject(parent)
    , m_gate(services.gate)
    , m_prepareRelease([]() -> QCoro::Task<> { co_return; })
    , m_inhibitor(services.inhibitor)
    , m_power(services.power)
    , m_flusher(services.flusher)
    , m_sweepLeftovers(std::move(services.sweepLeftovers))
    , m_runLeftovers(services.runJournal.isEmpty() ? std::make_unique<RunLeftovers>()
                                                   : std::make_unique<RunLeftovers>(services.runJournal))
{
}

StorageAccessCoordinator::~StorageAccessCoordinator()
{
    m_life.cancel();
    if (m_firmwareOperationSleepAssertion != 0)
        m_inhibitor.release(m_firmwareOperationSleepAssertion);
    if (m_sleepDelay != 0)
        m_inhibitor.release(m_sleepDelay);
}

void StorageAccessCoordinator::attach(StorageHIDLink& hid, StorageVolumeLink& usb)
{
    if (m_attached)
        return;
    m_attached = true;
    m_hid = &hid;
    m_usb = &usb;
    m_usb->setWriteGate(&m_gate);
    m_device = hid.storageLock();
    m_prepareRelease = [this] { return flushVolumeBeforeRelease(); };

    m_cancellables << connect(&hid, &StorageHIDLink::firmwareVersionChanged, this, [this] { applyDualModeRule(); });
    applyDualModeRule();
    m_cancellables << connect(&usb, &StorageVolumeLink::isDualModeChanged, this, [this] { applyDualModeRule(); });
    applyDualModeRule();
    // The grant may come before the volume is mounted: the sweep the grant could not make goes
    // once the volume is there, while the storage stays granted and nothing else is asked.
    m_cancellables << connect(&usb, &StorageVolumeLink::mountPointChanged, this, [this] {
        if (!m_sweeping && sweepStillWanted(m_sessionToken))
            removeLeftovers();
    });
    m_cancellables << connect(&hid, &StorageHIDLink::dualModeSessionChanged, this, [this] { startSession(); });
    m_cancellables << connect(&hid, &StorageHIDLink::isConnectedChanged, this, [this] {
        if (m_hid && !m_hid->isConnected())
            resetSession();
    });
    // The device is leaving: its volume is no longer the computer's from this moment, not only once
    // the link has worked through its disconnect.
    m_cancellables << connect(&hid, &StorageHIDLink::removalNoticed, this, [this] {
        m_linkGoing = true;
        recomputeGate();
    });
    if (!hid.isConnected())
        resetSession();

    // A session that began before the wiring.
    if (hid.isConnected() && hid.dualModeSession() > 0)
        startSession();

    if (!m_powerRegistered) {
        m_powerRegistered = true;
        registerForSystemPower();
    }
}

void StorageAccessCoordinator::detach()
{
    if (!m_attached)
        return;
    for (const QMetaObject::Connection& connection : std::as_const(m_cancellables))
        disconnect(connection);
    m_cancellables.clear();
    // Every step checks the session's token after each wait: a new one ends them there.
    ++m_sessionToken;
    m_sessionActive = false;
    m_draining = false;
    m_device = nullptr;
    m_hid = nullptr;
    m_usb = nullptr;
    m_attached = false;
    // The quit of the application that goes is over; the next one starts with none under way.
    m_isTerminating = false;
    m_abandonImports = false;
}

void StorageAccessCoordinator::attach(HIDDeviceManager& hid, USBDeviceManager& usb)
{
    if (m_attached)
        return;
    // The links live as long as the coordinator; the managers live for the whole run.
    attach(*new HIDDeviceStorageLink(hid, this), *new USBDeviceStorageLink(usb, this));
}

void StorageAccessCoordinator::applyDualModeRule()
{
    // Dual mode when the volume shows up under the dual-mode id, or the firmware says so.
    const bool usbDualMode = m_usb && m_usb->isDualMode();
    const QString version = m_hid ? m_hid->firmwareVersion() : QString();
    const bool firmwareDualMode = !version.isEmpty() && firmwareMajorVersion(version) > 2;
    setDualMode(usbDualMode || firmwareDualMode);
}

void StorageAccessCoordinator::setDualMode(bool dualMode)
{
    if (dualMode == m_isDualMode)
        return;
    setIsDualMode(dualMode);
    logAccess(QStringLiteral("dual mode → %1").arg(log::boolText(dualMode)));
    recomputeGate();
}

void StorageAccessCoordinator::startSession()
{
    ++m_sessionToken;
    m_sessionActive = true;
    // A release that the new session cut short must not leave the gate open for the next step.
    m_releaseGateOpen = false;
    m_draining = false;
    m_linkGoing = false;
    setIsDualMode(true);
    setState(State::unknown);
    logAccess(QStringLiteral("session %1 started — mediaPage=%2 windowVisible=%3")
                  .arg(m_sessionToken)
                  .arg(log::boolText(m_onMediaPage), log::boolText(m_windowVisible)));
    recomputeGate();
    startWorkerIfNeeded();
}

void StorageAccessCoordinator::resetSession()
{
    if (!m_sessionActive && m_state == State::inactive)
        return;
    ++m_sessionToken;
    m_sessionActive = false;
    m_releaseGateOpen = false;
    m_draining = false;
    setState(State::inactive);
    logAccess(QStringLiteral("HID disconnected — session reset"));
    recomputeGate();
}

void StorageAccessCoordinator::recomputeGate()
{
    // Closed whenever a dual-mode device has not granted the volume, except while a release lets
    // a running import finish its files.
    bool closed = m_isDualMode && (m_state != State::granted || m_linkGoing);
    if (m_state == State::releasing && m_releaseGateOpen && !m_linkGoing)
        closed = false;
    // Writes under way land only while the device cannot have taken the volume yet.
    const bool writesMayLand = m_state == State::releasing && m_draining && !m_linkGoing;
    m_gate.setClosed(closed, writesMayLand);
    if (m_usb)
        m_usb->setStorageWriteAllowed(!closed);
}

void StorageAccessCoordinator::setState(State state)
{
    if (state == m_state)
        return;
    const bool wasReady = isStorageReady();
    m_state = state;
    Q_EMIT stateChanged();
    if (wasReady != isStorageReady())
        Q_EMIT isStorageReadyChanged();
}

void StorageAccessCoordinator::setIsDualMode(bool dualMode)
{
    if (dualMode == m_isDualMode)
        return;
    const bool wasReady = isStorageReady();
    m_isDualMode = dualMode;
    Q_EMIT isDualModeChanged();
    if (wasReady != isStorageReady())
        Q_EMIT isStorageReadyChanged();
}

void StorageAccessCoordinator::setOnMediaPage(bool onMediaPage)
{
    if (onMediaPage == m_onMediaPage)
        return;
    m_onMediaPage = onMediaPage;
    startWorkerIfNeeded();
}

void StorageAccessCoordinator::setWindowVisible(bool visible)
{
    if (visible == m_windowVisible)
        return;
    m_windowVisible = visible;
    startWorkerIfNeeded();
}

void StorageAccessCoordinator::retryAfterFailure()
{
    if (m_state != State::failed)
        return;
    setState(State::unknown);
    startWorkerIfNeeded();
}

StorageAccessCoordinator::StorageAction StorageAccessCoordinator::nextAction() const
{
    return decide(Decision { m_isDualMode, m_sessionActive, m_isFirmwareOperationActive, m_onMediaPage, m_windowVisible,
        m_isSleeping, m_isTerminating, m_state });
}

void StorageAccessCoordinator::startWorkerIfNeeded()
{
    if (m_worker || nextAction() == StorageAction::none)
        return;
    m_worker = true;
    // The worker starts as a task of its own on a later turn of the event loop, never inside the
    // trigger: a session starts in the middle of the HID link's post-pairing step, which must end
    // (its log line, postPairingDone) before Cmd09 or Cmd0A goes out.
    QMetaObject::invokeMethod(
        this, [this] { runWorker(); }, Qt::QueuedConnection);
}

QCoro::Task<> StorageAccessCoordinator::runWorker()
{
    QPointer<StorageAccessCoordinator> self(this);
    for (;;) {
        if (!self)
            co_return;
        const StorageAction action = nextAction();
        // Without a device every step would return at once and the loop would never end.
        if (action == StorageAction::none || !m_device)
            break;
        co_await perform(action);
    }
    m_worker = false;
}

bool StorageAccessCoordinator::deadlinePassed() const
{
    return m_deadline && Clock::instance().now() >= *m_deadline;
}

QCoro::Task<> StorageAccessCoordinator::perform(StorageAction action)
{
    switch (action) {
    case StorageAction::acquire:
        co_await acquire();
        break;
    case StorageAction::release:
        co_await release();
        break;
    case StorageAction::reset:
        co_await reset();
        break;
    case StorageAction::none:
        break;
    }
}

QCoro::Task<> StorageAccessCoordinator::acquire()
{
    QPointer<StorageAccessCoordinator> self(this);
    const qint64 token = m_sessionToken;
    if (!m_device)
        co_return;
    setState(State::acquiring);
    const auto result = co_await m_device->enterStorageMode();
    if (!self || tokenChanged(token))
        co_return;
    if (result) {
        setState(State::granted);
        logAccess(QStringLiteral("Cmd09 granted"));
    } else {
        setState(State::failed);
        logAccess(QStringLiteral("Cmd09 failed: ") + result.error().description());
    }
    recomputeGate();
    if (result)
        co_await removeLeftovers();
}

QCoro::Task<> StorageAccessCoordinator::removeLeftovers()
{
    // What writes cut short by a crash, a kill or an unplugged device left on the volume goes now
    // that the volume is Korvel's again. The step waits for it, so the gate stays open meanwhile.
    QPointer<StorageAccessCoordinator> self(this);
    const CancelToken life = m_life.token();
    const qint64 token = m_sessionToken;
    const QString root = m_usb ? m_usb->mountPoint() : QString();
    const QString device = m_hid ? m_hid->serialNumber() : QString();
    if (!m_sweepLeftovers || root.isEmpty() || m_sweeping)
        co_return;
    m_sweeping = true;
    for (;;) {
        const RunLeftovers::Files runFiles = m_runLeftovers->pending(device);
        auto sweep = m_sweepLeftovers(root, runFiles);
        const LeftoverSweep::Outcome outcome = co_await std::move(sweep);
        if (!self)
            co_return;
        for (const QString& name : outcome.removed)
            logAccess(QStringLiteral("removed leftover ") + log::outside(name));
        if (!outcome.cutShort) {
            m_runLeftovers->done(device, runFiles);
            break;
        }
        // Another write was under way: the volume tracker's marker file goes out with each grant,
        // and an import may have begun. The sweep goes again once no write is under way, for as
        // long as the volume stays granted and nothing else is asked of the worker.
        bool again = true;
        do {
            const bool slept = co_await sleepFor(m_pollInterval, life);
            if (!self)
                co_return;
            again = slept && sweepStillWanted(token);
        } while (again && m_gate.inFlight() > 0);
        if (!again)
            break;
    }
    m_sweeping = false;
}

bool StorageAccessCoordinator::sweepStillWanted(qint64 token) const
{
    return !tokenChanged(token) && m_state == State::granted && !m_isFirmwareOperationActive
        && nextAction() == StorageAction::none;
}

QCoro::Task<> StorageAccessCoordinator::reset()
{
    QPointer<StorageAccessCoordinator> self(this);
    const qint64 token = m_sessionToken;
    if (!m_device)
        co_return;
    setState(State::releasing);
    recomputeGate();
    const auto result = co_await m_device->leaveStorageMode();
    if (!self)
        co_return;
    if (result)
        logAccess(QStringLiteral("Cmd0A acknowledged (reset)"));
    else
        logAccess(QStringLiteral("Cmd0A (reset) failed: ") + result.error().description());
    // The device may or may not have taken the volume back; Korvel no longer touches it either way.
    if (!tokenChanged(token))
        setState(State::released);
}

QCoro::Task<> StorageAccessCoordinator::release()
{
    QPointer<StorageAccessCoordinator> self(this);
    const CancelToken life = m_life.token();
    const qint64 token = m_sessionToken;
    auto now = [] { return Clock::instance().now(); };
    if (!m_device)
        co_return;

    // 1. Hand-back begins; the gate stays open so that a running import can finish its files.
    setState(State::releasing);
    m_releaseGateOpen = true;
    recomputeGate();

    // 2. Wait for the import (at most 600 s, or until the quit or sleep deadline).
    if (!m_abandonImports) {
        const Nanos importLimit = now() + importWaitLimit;
        for (;;) {
            if (!m_gate.importing() || m_abandonImports)
                break;
            if (tokenChanged(token) || now() >= importLimit || deadlinePassed()) {
                logAccess(QStringLiteral("stopped waiting for the import"));
                break;
            }
            const bool slept = co_await sleepFor(m_pollInterval, life);
            if (!slept || !self)
                co_return;
        }
    }

    // 3. Close the gate: writes that start from now on are refused; those under way still land.
    if (tokenChanged(token))
        co_return;
    m_releaseGateOpen = false;
    m_draining = true;
    recomputeGate();

    // 4. Wait for the writes already under way.
    while (m_gate.inFlight() > 0 && !tokenChanged(token) && !deadlinePassed()) {
        const bool slept = co_await sleepFor(m_pollInterval, life);
        if (!slept || !self)
            co_return;
    }

    // 5. Let the volume settle after the last write.
    if (tokenChanged(token))
        co_return;
    const Nanos lastWriteEnd = m_gate.lastWriteEnd();
    if (lastWriteEnd != Nanos::min()) {
        const Nanos remaining = m_sidecarSettle - (now() - lastWriteEnd);
        if (remaining > Nanos(0)) {
            const Nanos settleEnd = now() + remaining;
            while (now() < settleEnd && !tokenChanged(token) && !deadlinePassed()) {
                const bool slept = co_await sleepFor(m_pollInterval, life);
                if (!slept || !self)
                    co_return;
            }
        }
    }

    // 6. Flush the volume to the device.
    if (tokenChanged(token))
        co_return;
    co_await m_prepareRelease();
    if (!self)
        co_return;

    // 7. Cmd0A. From here on the volume is the device's: a write still under way (the deadline
    // passed) does not land.
    if (tokenChanged(token))
        co_return;
    m_draining = false;
    recomputeGate();
    const auto result = co_await m_device->leaveStorageMode();
    if (!self)
        co_return;

    // 8. An unanswered Cmd0A is not repeated: the computer has let go of the volume either way.
    if (result)
        logAccess(QStringLiteral("Cmd0A acknowledged"));
    else
        logAccess(QStringLiteral("Cmd0A failed: ") + result.error().description());
    if (!tokenChanged(token))
        setState(State::released);
}

QCoro::Task<> StorageAccessCoordinator::flushVolumeBeforeRelease()
{
    QPointer<StorageAccessCoordinator> self(this);
    if (!m_usb)
        co_return;
    const QString path = m_usb->mountPoint();
    if (path.isEmpty())
        co_return;
    const Nanos started = Clock::instance().now();
    const auto result = co_await m_flusher.flush(path);
    if (!self)
        co_return;
    if (result)
        logAccess(QStringLiteral("flushed ") + log::outside(path) + QStringLiteral(" in ")
            + QString::asprintf("%.1fs", toSeconds(Clock::instance().now() - started)));
    else
        logAccess(QStringLiteral("flush of ") + log::outside(path) + QStringLiteral(" failed: ")
            + flushErrorText(result.error()));
}

} // namespace korvel
