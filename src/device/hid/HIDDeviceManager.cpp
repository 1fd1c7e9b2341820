/*
 * Turns the transport's notices into the published state of the link. A matched device is opened
 * and sent Cmd01 until it accepts; that reply marks the link connected and asks for the version,
 * and the version reply starts the post-pairing queries. Input reports pass through one
 * dispatcher, which updates the state and resolves the reply slots that suspended commands wait
 * on. Removal cancels the running tasks, clears the state of the link and releases the waiters.
 * The coroutines here are static and hold a QPointer, since the manager can be destroyed while
 * they sleep.
 */
#include "device/hid/HIDDeviceManager.h"

#include "core/Log.h"
#include "core/Sleep.h"
#include "device/protocol/DeviceIds.h"
#include "device/protocol/FirmwareVersion.h"

#include <algorithm>

namespace korvel {

QString HIDDeviceManager::HomeTypeError::description() const
{
    switch (code) {
    case Code::rejected:
        return QStringLiteral("rejected(status: %1)").arg(status);
    case Code::notConnected:
        return QStringLiteral("notConnected");
    case Code::sendFailed:
        return QStringLiteral("sendFailed");
    case Code::timeout:
        break;
    }
    // timeout shares this last return, so the function has a value on every path.
    return QStringLiteral("timeout");
}

void HIDDeviceManager::logHID(const QString& text)
{
    log::tagged("HID", text);
}

// Gives the digits only; the callers write the 0x in front themselves.
QString HIDDeviceManager::codeText(HIDTransport::Result code)
{
    return QString::number(code, 16);
}

namespace {

// Pads to four lower-case digits: 26 becomes 0x001a.
QString hexId(std::uint16_t id)
{
    return QStringLiteral("0x%1").arg(id, 4, 16, QLatin1Char('0'));
}

} // namespace

HIDDeviceManager::HIDDeviceManager(HIDTransport* transport, QObject* parent)
    : HIDLinkState(parent)
    , m_transport(transport)
{
    Q_ASSERT(m_transport);
    // The transport signals on the GUI thread; the work itself runs on a later turn of the event
    // loop, never inside the transport's own call (a write never sees a reply arrive inside it).
    connect(m_transport, &HIDTransport::deviceMatched, this, [this](const HIDDeviceInfo& device) {
        logHID(QStringLiteral("▶ Device matching callback fired"));
        // The lambda keeps its own copy of the device, because the signal's reference may be gone
        // by the time the queued call runs.
        QMetaObject::invokeMethod(
            this, [this, device] { onConnect(device); }, Qt::QueuedConnection);
    });
    connect(m_transport, &HIDTransport::deviceRemoved, this, [this](const HIDDeviceInfo&) {
        logHID(QStringLiteral("▶ Device removal callback fired"));
        // Emitted before the disconnect is queued, so directly connected listeners still find the
        // published state as it was.
        Q_EMIT removalNoticed();
        QMetaObject::invokeMethod(
            this, [this] { onDisconnect(); }, Qt::QueuedConnection);
    });
    connect(m_transport, &HIDTransport::inputReport, this, [this](const QByteArray& report) {
        QMetaObject::invokeMethod(
            this, [this, report] { handleInputReport(report); }, Qt::QueuedConnection);
    });
    // Comes after the connections, so that a device reported as soon as the transport starts is
    // not missed.
    start();
}

HIDDeviceManager::~HIDDeviceManager()
{
    // Callers still parked in a slot are let go rather than left suspended for ever; they find
    // the manager gone when they resume.
    m_pairingTask.reset();
    m_postPairingTask.reset();
    resolvePairingReply(std::nullopt, false);
    resolveHomeTypeSwitch(std::unexpected(HomeTypeError::notConnected()));
    resolveStorageCommand(std::nullopt, std::unexpected(StorageCommandError::notConnected()));
}

// --- Published state -------------------------------------------------------------------------

QVariant HIDDeviceManager::serialNumberValue() const
{
    return m_serialNumber ? QVariant(*m_serialNumber) : QVariant();
}

QVariant HIDDeviceManager::homeTypeValue() const
{
    return m_homeType ? QVariant(*m_homeType) : QVariant();
}

void HIDDeviceManager::clearFirmwareVersion()
{
    setFirmwareVersion(std::nullopt);
}

// The value is stored before the signal goes out, so a listener that reads it back gets the new
// one, and an unchanged value emits nothing. The setters down to setPostPairingDone() follow the
// same pattern.
void HIDDeviceManager::setPairingState(PairingState state)
{
    if (m_pairingState == state)
        return;
    m_pairingState = state;
    Q_EMIT pairingStateChanged();
}

void HIDDeviceManager::setIsConnected(bool connected)
{
    if (m_isConnected == connected)
        return;
    m_isConnected = connected;
    Q_EMIT isConnectedChanged();
}

void HIDDeviceManager::setDeviceName(const QString& name)
{
    if (m_deviceName == name)
        return;
    m_deviceName = name;
    Q_EMIT deviceNameChanged();
}

void HIDDeviceManager::setFirmwareVersion(const std::optional<QString>& version)
{
    if (m_firmwareVersion == version)
        return;
    m_firmwareVersion = version;
    Q_EMIT firmwareVersionChanged();
}

void HIDDeviceManager::setSerialNumber(const std::optional<QString>& serial)
{
    if (m_serialNumber == serial)
        return;
    m_serialNumber = serial;
    Q_EMIT serialNumberChanged();
}

void HIDDeviceManager::setHomeType(std::optional<int> type)
{
    if (m_homeType == type)
        return;
    m_homeType = type;
    Q_EMIT homeTypeChanged();
}

void HIDDeviceManager::setPostPairingDone(bool done)
{
    if (m_postPairingDone == done)
        return;
    m_postPairingDone = done;
    Q_EMIT postPairingDoneChanged();
}

// The signal stands for presence only: replacing one device with another emits nothing.
void HIDDeviceManager::setDevice(std::optional<HIDDeviceInfo> device)
{
    const bool had = m_device.has_value();
    m_device = std::move(device);
    if (had != m_device.has_value())
        Q_EMIT hasDeviceChanged();
}

// --- Discovery, pairing and removal ----------------------------------------------------------

void HIDDeviceManager::start()
{
    const HIDTransport::Result code = m_transport->start();
    if (code != HIDTransport::Success) {
        logHID(QStringLiteral("IOHIDManagerOpen: FAILED — 0x%1 (sandbox may be blocking IOHIDLibUserClient)")
                   .arg(codeText(code)));
        return;
    }
    logHID(QStringLiteral("IOHIDManagerOpen: SUCCESS — scanning VID=%1 PID=%2")
               .arg(hexId(deviceIds::vendorId), hexId(deviceIds::hidProductId)));
}

void HIDDeviceManager::onConnect(const HIDDeviceInfo& device)
{
    logHID(QStringLiteral("onConnect — opening device"));
    // Has to precede startPairing(): sendRaw() refuses every frame while m_device is empty.
    setDevice(device);
    const HIDTransport::Result code = m_transport->open(device);
    if (code != HIDTransport::Success)
        logHID(QStringLiteral("IOHIDDeviceOpen: FAILED — 0x%1").arg(codeText(code)));
    else
        logHID(QStringLiteral("IOHIDDeviceOpen: SUCCESS"));
    // A failed open is only logged: pairing then fails on its own.
    setDeviceName(device.product.value_or(QStringLiteral("QRT4410")));
    setSerialNumber(device.serialNumber);
    logHID(QStringLiteral("Device name: %1, SN: %2")
               .arg(log::outside(m_deviceName), log::outside(m_serialNumber.value_or(QStringLiteral("nil")))));
    // Comes last, so that the name and serial number are already published when the state turns to
    // pairing.
    startPairing();
}

void HIDDeviceManager::startPairing()
{
    m_pairingTask.reset();
    // The dispatcher ignores a Cmd01 reply in any other state, so this is set before the loop
    // sends its first frame.
    setPairingState(PairingState::pairing);
    pairingLoop(QPointer<HIDDeviceManager>(this), m_pairingTask.restart());
}

// Sends Cmd01 at about 0, 1, 2, 3, 4 and 5 s and reports failure at about 6 s. The loop never
// looks at replies itself: handlePairingAck() ends it from outside by resetting the task slot.
QCoro::Task<> HIDDeviceManager::pairingLoop(QPointer<HIDDeviceManager> self, CancelToken token)
{
    for (int attempt = 1; attempt <= pairingAttempts; ++attempt) {
        // Checked after each sleep, during which the manager may have been destroyed or the
        // pairing accepted.
        if (!self || token.isCancelled())
            co_return;
        // A failed write counts as an unanswered attempt.
        self->sendRaw(HIDCmd::Cmd01, HIDCmd::pairingLabel(attempt));
        co_await sleepFor(pairingRetryInterval, token);
    }
    // Covers an acceptance during the last wait, which must not be overwritten with failed.
    if (!self || token.isCancelled())
        co_return;
    logHID(QStringLiteral("Pairing failed — no Cmd01 ack after 6 attempts"));
    self->m_pairingTask.clear();
    self->setPairingState(PairingState::failed);
}

// Runs only for an accepted Cmd01 reply in the pairing state. It stops the loop first, so that no
// further Cmd01 follows.
void HIDDeviceManager::handlePairingAck()
{
    m_pairingTask.reset();
    setPairingState(PairingState::paired);
    // The next readable version reply consumes this flag, so the post-pairing sequence starts once
    // per pairing and not on later version replies.
    m_awaitingPairingVersion = true;
    setPostPairingDone(false);
    sendRaw(HIDCmd::Cmd05, HIDCmd::label::version);
    logHID(QStringLiteral("Publishing isConnected = true"));
    // sendRaw() needs a device but no connection, so the version request can go out first;
    // commands that listeners send on this signal then come after it.
    setIsConnected(true);
}

void HIDDeviceManager::startPostPairingSequence()
{
    m_postPairingTask.reset();
    // Copied so that the sequence decides on the version it was started with, even if the member
    // changes while it waits.
    const std::optional<QString> version = m_firmwareVersion;
    postPairingSequence(QPointer<HIDDeviceManager>(this), m_postPairingTask.restart(), version);
}

// The major version picks the steps: below 2 neither query is sent, 2 sends Cmd07, 3 and above
// send Cmd07 and then Cmd02. The results of the waits are not used, so a silent device delays the
// sequence by up to 2 s per query but does not stop it. The home type itself is stored by the
// dispatcher.
QCoro::Task<> HIDDeviceManager::postPairingSequence(
    QPointer<HIDDeviceManager> self, CancelToken token, std::optional<QString> version)
{
    if (!self)
        co_return;
    // A missing version counts as 0, which skips both queries and goes straight to done.
    const std::int64_t major = version ? firmwareMajorVersion(*version) : 0;
    if (major >= 2)
        co_await self->sendAwaitingReply(HIDCmd::code::homeTypeQuery, HIDCmd::Cmd07, HIDCmd::label::homeTypeQuery);
    // The wait also ends when the device is removed or the manager destroyed, so self is tested
    // before its members are read.
    if (!self || token.isCancelled() || !self->m_isConnected)
        co_return;
    if (major >= 3) {
        co_await self->sendAwaitingReply(HIDCmd::code::disk, HIDCmd::Cmd02, HIDCmd::label::disk);
        if (!self || token.isCancelled() || !self->m_isConnected)
            co_return;
        // A counter rather than a flag, so that each further pairing is a change listeners can
        // see, such as 1 to 2.
        ++self->m_dualModeSession;
        Q_EMIT self->dualModeSessionChanged();
        logHID(QStringLiteral("dual-mode pairing complete (session %1)").arg(self->m_dualModeSession));
    }
    // Cleared before the signal, so that listeners no longer find the sequence running.
    self->m_postPairingTask.clear();
    self->setPostPairingDone(true);
}

// Returns the link to its idle state. The firmware version is kept; clearFirmwareVersion() is what
// drops it.
void HIDDeviceManager::onDisconnect()
{
    logHID(QStringLiteral("onDisconnect"));
    // Announced first: a directly connected listener still reads the old name and serial number.
    ++m_disconnectCount;
    Q_EMIT disconnectCountChanged();
    m_pairingTask.reset();
    setPairingState(PairingState::idle);
    if (m_device)
        m_transport->close();
    // From here on sendRaw() answers ErrorNoDevice, so nothing more reaches the closed transport.
    setDevice(std::nullopt);
    setIsConnected(false);
    setDeviceName(QString());
    setHomeType(std::nullopt);
    // Otherwise a version reply still in the queue would start the post-pairing sequence for a
    // device that has left.
    m_awaitingPairingVersion = false;
    setPostPairingDone(false);
    m_postPairingTask.reset();
    // The waiters are released after isConnected has turned false, so a resumed caller that sends
    // another storage command gets notConnected at once.
    resolvePairingReply(std::nullopt, false);
    resolveHomeTypeSwitch(std::unexpected(HomeTypeError::notConnected()));
    resolveStorageCommand(std::nullopt, std::unexpected(StorageCommandError::notConnected()));
    setSerialNumber(std::nullopt);
}

// --- Input dispatcher ------------------------------------------------------------------------

void HIDDeviceManager::handleInputReport(const QByteArray& report)
{
    logHID(QStringLiteral("RX: ") + HIDCmd::hex(report));
    const std::optional<HIDCmd::Reply> reply = HIDCmd::parseReply(report);
    if (!reply)
        return;
    const std::uint8_t cmd = reply->command;
    // Stands before the switch because its branches return early. The status is not looked at: a
    // refusal ends the wait with true as well.
    resolvePairingReply(cmd, true);

    switch (cmd) {
    case HIDCmd::code::pairing:
        // A repeated acceptance after pairing would otherwise request the version again and take
        // postPairingDone back to false.
        if (m_pairingState != PairingState::pairing)
            return;
        if (reply->accepted()) {
            logHID(QStringLiteral("Pairing ack received"));
            handlePairingAck();
        } else {
            // Nothing is sent here; the pairing loop is still running and makes the next attempt.
            // Status 10 is logged as 0x0A.
            logHID(QStringLiteral("Pairing ack with status 0x%1 — will retry")
                       .arg(QString::number(reply->status, 16).toUpper().rightJustified(2, QLatin1Char('0'))));
        }
        return;
    case HIDCmd::code::version: {
        const std::optional<HIDCmd::VersionReply> parsed = HIDCmd::parseVersionReply(*reply);
        // The awaiting flag stays set, so a later readable reply can still start the sequence.
        if (!parsed)
            return;
        // Must come before startPostPairingSequence(), which reads the member.
        setFirmwareVersion(parsed->version);
        logHID(QStringLiteral("Firmware version: %1")
                   .arg(log::outside(m_firmwareVersion.value_or(QStringLiteral("nil")))));
        if (m_awaitingPairingVersion) {
            m_awaitingPairingVersion = false;
            startPostPairingSequence();
        } else if (m_firmwareVersion && firmwareMajorVersion(*m_firmwareVersion) >= 2 && m_isConnected
            && !isPostPairingRunning()) {
            // A version reply outside pairing refreshes the home type too, but not during the
            // post-pairing sequence, which sends its own Cmd07.
            sendRaw(HIDCmd::Cmd07, HIDCmd::label::homeTypeQuery);
        }
        return;
    }
    case HIDCmd::code::homeTypeQuery:
        // An answer arriving during a switch may describe the type before it, so it is dropped;
        // switchHomeType() publishes the number on success.
        if (m_homeTypeSwitch.isWaiting())
            return;
        if (const std::optional<int> type = HIDCmd::parseHomeTypeReply(*reply))
            setHomeType(*type);
        return;
    case HIDCmd::code::homeTypeSwitch:
        if (reply->accepted())
            resolveHomeTypeSwitch({});
        else
            resolveHomeTypeSwitch(std::unexpected(HomeTypeError::rejected(reply->status)));
        return;
    default:
        break;
    }

    if (HIDCmd::isStorageCommand(cmd)) {
        // Worked out before the slot is resolved below, since resolving ends the wait.
        const bool inFlight = m_storageCommand.isWaiting() && m_storageCommand.tag() == cmd;
        // With a 2 s time-out, a reply after 2.6 s finds no waiter and is logged with 2.6;
        // resolveStorageCommand() then ignores it.
        if (!inFlight && m_lastStorageCommandSent && m_lastStorageCommandSent->code == cmd) {
            const double seconds = toSeconds(Clock::instance().now() - m_lastStorageCommandSent->sentAt);
            logHID(QStringLiteral("late reply to %1: %2 s after it was sent — ignored")
                       .arg(m_lastStorageCommandSent->label, QString::number(seconds, 'f', 1)));
        }
        if (reply->accepted())
            resolveStorageCommand(cmd, {});
        else
            resolveStorageCommand(cmd, std::unexpected(StorageCommandError::rejected(reply->status)));
    }
}

} // namespace korvel
