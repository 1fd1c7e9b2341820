#include "device/storage/StorageAccessCoordinator.h"

#include "core/Log.h"
#include "core/Sleep.h"
#include "device/storage/DeviceWriteGate.h"
#include "device/storage/QuitAlerts.h"
#include "device/storage/SystemPowerMonitor.h"

#include <utility>

// What interrupts the storage's ordinary back and forth: a firmware operation holds it, a quit and
// a system sleep hand it back first.
namespace korvel {

QCoro::Task<> StorageAccessCoordinator::beginFirmwareOperation()
{
    QPointer<StorageAccessCoordinator> self(this);
    const CancelToken life = m_life.token();
    if (m_isFirmwareOperationActive)
        co_return;
    m_isFirmwareOperationActive = true;
    Q_EMIT isFirmwareOperationActiveChanged();
    logAccess(QStringLiteral("firmware operation started — state=") + stateName(m_state));
    m_firmwareOperationSleepAssertion
        = m_inhibitor.inhibit(SleepInhibitor::Kind::idleBlock, QStringLiteral("Korvel is running a device recovery"));

    // The worker ends after its current step; give it up to 5 s to get there.
    const Nanos limit = Clock::instance().now() + firmwareWorkerWait;
    while (m_worker && Clock::instance().now() < limit) {
        const bool slept = co_await sleepFor(m_pollInterval, life);
        if (!slept || !self)
            co_return;
    }
}

void StorageAccessCoordinator::endFirmwareOperation(bool storageReleased, bool cmd0BUnanswered)
{
    if (!m_isFirmwareOperationActive)
        return;
    m_isFirmwareOperationActive = false;
    Q_EMIT isFirmwareOperationActiveChanged();
    if (m_firmwareOperationSleepAssertion != 0) {
        m_inhibitor.release(m_firmwareOperationSleepAssertion);
        m_firmwareOperationSleepAssertion = 0;
    }
    // "In progress" is no longer so, and the operation's result is about to show: a refused
    // quit's notice must not stay over it.
    std::exchange(m_firmwareNotices, CancellationSource()).cancel();
    // With the storage left to the device the coordinator sends no Cmd0A of its own; otherwise
    // nobody knows who owns it and the decision table picks Cmd09 or Cmd0A.
    if (m_sessionActive)
        setState(storageReleased || cmd0BUnanswered ? State::released : State::unknown);
    logAccess(QStringLiteral("firmware operation ended — storageReleased=") + log::boolText(storageReleased)
        + (cmd0BUnanswered ? QStringLiteral(", Cmd0B unanswered — no Cmd0A") : QString()) + QStringLiteral(" state=")
        + stateName(m_state));
    recomputeGate();
    startWorkerIfNeeded();
}

QCoro::Task<StorageAccessCoordinator::TerminationReply> StorageAccessCoordinator::handleTerminationRequest()
{
    QPointer<StorageAccessCoordinator> self(this);
    if (m_isFirmwareOperationActive) {
        if (m_alerts)
            m_alerts->inform(tr("A device update or recovery is in progress. Please wait until it finishes."),
                m_firmwareNotices.token());
        co_return TerminationReply::cancel;
    }
    if (!m_isDualMode || !m_sessionActive)
        co_return TerminationReply::terminateNow;
    // An earlier request is already handing the storage back; its end brings the quit.
    if (m_isTerminating)
        co_return TerminationReply::terminateLater;

    bool importing = m_gate.importing();
    if (importing) {
        int answer = -1;
        // The question is about the import alone: when the import ends while it is asked, it goes
        // away and the quit goes on as it would have without an import.
        CancellationSource importEnded;
        if (m_alerts) {
            QStringList buttons;
            buttons << tr("Quit") << tr("Cancel");
            CancellationSource asked;
            watchImportEnd(importEnded, asked.token());
            answer = co_await m_alerts->ask(tr("An import is in progress. Quit anyway?"),
                tr("If you quit now, the file being imported won't be saved to the device."), buttons,
                importEnded.token());
            asked.cancel();
        }
        if (!self)
            co_return TerminationReply::cancel;
        if (answer < 0 && importEnded.isCancelled()) {
            logAccess(QStringLiteral("the import ended while the quit was asked — quitting"));
            importing = false;
        } else if (answer != 0) {
            co_return TerminationReply::cancel;
        }
    }

    finishQuit(importing);
    co_return TerminationReply::terminateLater;
}

QCoro::Task<> StorageAccessCoordinator::watchImportEnd(CancellationSource importEnded, CancelToken stop)
{
    QPointer<StorageAccessCoordinator> self(this);
    while (m_gate.importing()) {
        const bool slept = co_await sleepFor(m_pollInterval, stop);
        if (!slept || !self)
            co_return;
    }
    importEnded.cancel();
}

QCoro::Task<> StorageAccessCoordinator::finishQuit(bool abandonImports)
{
    QPointer<StorageAccessCoordinator> self(this);
    co_await releaseForQuit(abandonImports, quitDeadline);
    // The quit goes ahead whether the hand-back succeeded, failed or ran out of time.
    if (self)
        Q_EMIT terminationReady();
}

QCoro::Task<> StorageAccessCoordinator::releaseForQuit(bool abandonImports, Nanos timeout)
{
    logAccess(QStringLiteral("quitting — releasing storage (abandonImports=%1)").arg(log::boolText(abandonImports)));
    m_isTerminating = true;
    m_abandonImports = abandonImports;
    m_deadline = Clock::instance().now() + timeout;
    startWorkerIfNeeded();
    co_await waitForWorker();
}

QCoro::Task<> StorageAccessCoordinator::waitForWorker()
{
    QPointer<StorageAccessCoordinator> self(this);
    const CancelToken life = m_life.token();
    while (m_worker) {
        if (deadlinePassed()) {
            logAccess(QStringLiteral("gave up waiting (deadline)"));
            co_return;
        }
        const bool slept = co_await sleepFor(m_pollInterval, life);
        if (!slept || !self)
            co_return;
    }
}

void StorageAccessCoordinator::registerForSystemPower()
{
    connect(&m_power, &SystemPowerMonitor::willSleep, this, [this] { handleWillSleep(); });
    connect(&m_power, &SystemPowerMonitor::didWake, this, [this] {
        takeSleepDelay();
        systemDidWake();
    });
    if (!m_power.start()) {
        disconnect(&m_power, nullptr, this, nullptr);
        logAccess(QStringLiteral("sleep and wake notices unavailable: %1").arg(m_power.failureDescription()));
        return;
    }
    takeSleepDelay();
}

void StorageAccessCoordinator::takeSleepDelay()
{
    // The system waits for this lock before it sleeps; giving it back allows the sleep.
    if (m_sleepDelay == 0)
        m_sleepDelay = m_inhibitor.inhibit(
            SleepInhibitor::Kind::sleepDelay, QStringLiteral("Korvel hands the device storage back before sleep"));
}

QCoro::Task<> StorageAccessCoordinator::handleWillSleep()
{
    QPointer<StorageAccessCoordinator> self(this);
    co_await prepareForSleep(sleepDeadline);
    if (!self)
        co_return;
    if (m_sleepDelay != 0) {
        m_inhibitor.release(m_sleepDelay);
        m_sleepDelay = 0;
    }
}

QCoro::Task<> StorageAccessCoordinator::prepareForSleep(Nanos timeout)
{
    QPointer<StorageAccessCoordinator> self(this);
    logAccess(QStringLiteral("system will sleep — state=") + stateName(m_state));
    m_isSleeping = true;
    m_deadline = Clock::instance().now() + timeout;
    startWorkerIfNeeded();
    co_await waitForWorker();
    if (!self)
        co_return;
    logAccess(QStringLiteral("ready to sleep — state=") + stateName(m_state));
}

void StorageAccessCoordinator::systemDidWake()
{
    logAccess(QStringLiteral("system woke — state=") + stateName(m_state));
    m_isSleeping = false;
    m_deadline.reset();
    startWorkerIfNeeded();
}

} // namespace korvel
