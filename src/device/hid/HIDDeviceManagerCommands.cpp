/*
 * Runs the commands that need an answer on one pattern: arm a reply slot, write the frame, start a
 * time-out task and suspend on the ticket. The dispatcher, the time-out, a failed write or a
 * removal resolves the slot, whichever comes first. An occupied slot is treated differently by
 * each command: an awaited query displaces the earlier one, while a storage command or a home-type
 * switch is refused. World-time packets are written without waiting for answers. Every frame
 * leaves through sendRaw().
 */
#include "device/hid/HIDDeviceManager.h"

#include "core/Log.h"
#include "core/Sleep.h"

// Writing frames: the storage, home-type and world-time commands and the waits for their replies.
namespace korvel {

// Sends the same Cmd02 frame as the post-pairing sequence but does not wait for the answer; the
// code only tells whether the write succeeded.
HIDTransport::Result HIDDeviceManager::switchToStorageMode()
{
    return sendRaw(HIDCmd::Cmd02, QString(HIDCmd::label::disk));
}

HIDTransport::Result HIDDeviceManager::sendRaw(std::span<const std::uint8_t> frame, const QString& label)
{
    // Tests for a device and not for a connection, because Cmd01 and Cmd05 are sent before
    // isConnected turns true.
    if (!m_device) {
        logHID(QStringLiteral("sendRaw(%1): no device").arg(label));
        return HIDTransport::ErrorNoDevice;
    }
    const HIDCmd::Frame report = HIDCmd::toReport(frame);
    const HIDTransport::Result code = m_transport->writeReport(report);
    const QString hex = HIDCmd::hex(report);
    if (code == HIDTransport::Success)
        logHID(QStringLiteral("TX OK  %1: %2").arg(label, hex));
    else
        logHID(QStringLiteral("TX ERR %1: 0x%2  %3").arg(label, codeText(code), hex));
    return code;
}

HIDTransport::Result HIDDeviceManager::sendRaw(const QByteArray& frame, const QString& label)
{
    return sendRaw(
        std::span(reinterpret_cast<const std::uint8_t*>(frame.constData()), static_cast<std::size_t>(frame.size())),
        label);
}

QCoro::Task<bool> HIDDeviceManager::sendAwaitingReply(
    std::uint8_t code, std::span<const std::uint8_t> frame, QString label)
{
    // Not a coroutine itself: the frame is copied before the caller's bytes can go away.
    return awaitReply(code, HIDCmd::toReport(frame), std::move(label));
}

// A coroutine that owns its copy of the frame, so it does not depend on the caller's bytes.
QCoro::Task<bool> HIDDeviceManager::awaitReply(std::uint8_t code, HIDCmd::Frame report, QString label)
{
    // An earlier caller still waiting gets false here and its timer is stopped, which leaves the
    // slot free for this command.
    resolvePairingReply(std::nullopt, false);
    // Armed before the write, so that a failed write can end the wait through the same slot; the
    // co_await below then yields false without a time-out.
    auto ticket = m_pairingReply.arm(code);
    if (sendRaw(report, label) != HIDTransport::Success)
        resolvePairingReply(code, false);
    else
        pairingReplyTimeoutTask(QPointer<HIDDeviceManager>(this), m_pairingReplyTimeout.restart(), code, label);
    // Nothing after the wait touches the manager, since its destructor is one of the places that
    // resolve the slot.
    co_return co_await ticket;
}

QCoro::Task<> HIDDeviceManager::pairingReplyTimeoutTask(
    QPointer<HIDDeviceManager> self, CancelToken token, std::uint8_t code, QString label)
{
    const bool elapsed = co_await sleepFor(replyTimeout, token);
    if (!elapsed || !self || token.isCancelled())
        co_return;
    logHID(QStringLiteral("%1: no reply within 2 s — going on").arg(label));
    // Passing the code keeps this time-out from ending the wait for a different command.
    self->resolvePairingReply(code, false);
}

void HIDDeviceManager::resolvePairingReply(std::optional<std::uint8_t> code, bool ok)
{
    // A reply to another command leaves both the wait and its timer running: a Cmd05 reply does
    // not end a wait for Cmd07.
    if (!m_pairingReply.isWaiting() || (code && m_pairingReply.tag() != *code))
        return;
    // The timer is stopped before the waiter is released, because a resumed caller may start the
    // next command and with it a new timer, which must not be reset here.
    m_pairingReplyTimeout.reset();
    m_pairingReply.resolve(ok);
}

QCoro::Task<HIDDeviceManager::HomeTypeResult> HIDDeviceManager::switchHomeType(int requestedType)
{
    // HomeTypeError has no code for busy, so a second switch while one is waiting also reports
    // notConnected.
    if (!m_isConnected || m_homeTypeSwitch.isWaiting())
        co_return std::unexpected(HomeTypeError::notConnected());
    // Needed because the members are used again after the wait, when the manager may be gone.
    QPointer<HIDDeviceManager> self(this);
    auto ticket = m_homeTypeSwitch.arm();
    if (sendRaw(HIDCmd::makeSwitchHomeType(requestedType), HIDCmd::switchHomeTypeLabel(requestedType))
        != HIDTransport::Success)
        resolveHomeTypeSwitch(std::unexpected(HomeTypeError::sendFailed()));
    else
        homeTypeSwitchTimeoutTask(self, m_homeTypeSwitchTimeout.restart());
    HomeTypeResult result = co_await ticket;
    // The reply serves for its status only; the number published is the one requested.
    if (result && self)
        self->setHomeType(requestedType);
    co_return result;
}

QCoro::Task<> HIDDeviceManager::homeTypeSwitchTimeoutTask(QPointer<HIDDeviceManager> self, CancelToken token)
{
    const bool elapsed = co_await sleepFor(replyTimeout, token);
    if (!elapsed || !self || token.isCancelled())
        co_return;
    logHID(QStringLiteral("Cmd08: no reply within 2 s"));
    self->resolveHomeTypeSwitch(std::unexpected(HomeTypeError::timeout()));
}

void HIDDeviceManager::resolveHomeTypeSwitch(HomeTypeResult result)
{
    // This slot serves a single command, so there is no code to compare before the timer is
    // stopped.
    m_homeTypeSwitchTimeout.reset();
    if (!m_homeTypeSwitch.isWaiting())
        return;
    m_homeTypeSwitch.resolve(std::move(result));
}

QCoro::Task<HIDDeviceManager::StorageResult> HIDDeviceManager::sendStorageCommand(
    std::uint8_t code, std::span<const std::uint8_t> frame, QString label, int timeoutSeconds)
{
    // Not a coroutine, for the same reason as sendAwaitingReply(): the frame is copied before the
    // call returns.
    return runStorageCommand(code, HIDCmd::toReport(frame), std::move(label), timeoutSeconds);
}

QCoro::Task<HIDDeviceManager::StorageResult> HIDDeviceManager::runStorageCommand(
    std::uint8_t code, HIDCmd::Frame report, QString label, int timeoutSeconds)
{
    if (!m_isConnected)
        co_return std::unexpected(StorageCommandError::notConnected());
    // The running command keeps its slot and its deadline; the new one is turned away before
    // anything is written.
    if (m_storageCommand.isWaiting())
        co_return std::unexpected(StorageCommandError::busy());
    auto ticket = m_storageCommand.arm(code);
    if (sendRaw(report, label) != HIDTransport::Success) {
        resolveStorageCommand(code, std::unexpected(StorageCommandError::sendFailed()));
    } else {
        // Recorded only for a frame that was written, and kept after the time-out so that the
        // dispatcher can tell how late a reply came.
        m_lastStorageCommandSent = SentStorageCommand { code, label, Clock::instance().now() };
        storageCommandTimeoutTask(
            QPointer<HIDDeviceManager>(this), m_storageCommandTimeout.restart(), code, label, timeoutSeconds);
    }
    co_return co_await ticket;
}

QCoro::Task<> HIDDeviceManager::storageCommandTimeoutTask(
    QPointer<HIDDeviceManager> self, CancelToken token, std::uint8_t code, QString label, int seconds)
{
    const bool elapsed = co_await sleepFor(std::chrono::seconds(seconds), token);
    if (!elapsed || !self || token.isCancelled())
        co_return;
    logHID(QStringLiteral("%1: no reply within %2 s").arg(label).arg(seconds));
    self->resolveStorageCommand(code, std::unexpected(StorageCommandError::timeout(seconds)));
}

void HIDDeviceManager::resolveStorageCommand(std::optional<std::uint8_t> code, StorageResult result)
{
    // With Cmd09 waiting, a Cmd0A reply returns here and the deadline stays in force. Removal
    // passes no code and so ends whichever command is waiting.
    if (!m_storageCommand.isWaiting() || (code && m_storageCommand.tag() != *code))
        return;
    m_storageCommandTimeout.reset();
    m_storageCommand.resolve(std::move(result));
}

QCoro::Task<HIDDeviceManager::StorageResult> HIDDeviceManager::enterStorageMode()
{
    return sendStorageCommand(HIDCmd::code::storageEnter, HIDCmd::Cmd09, HIDCmd::label::storageEnter, 2);
}

// Shares the one storage slot with enterStorageMode(), so it returns busy while a Cmd09 is still
// unanswered.
QCoro::Task<HIDDeviceManager::StorageResult> HIDDeviceManager::leaveStorageMode()
{
    return sendStorageCommand(HIDCmd::code::storageLeave, HIDCmd::Cmd0A, HIDCmd::label::storageLeave, 2);
}

QCoro::Task<> HIDDeviceManager::sendWorldTime(QList<HIDCmd::CityTimeGroup> groups)
{
    if (!m_isConnected) {
        logHID(QStringLiteral("sendWorldTime: skipped — not connected"));
        co_return;
    }
    if (groups.isEmpty()) {
        logHID(QStringLiteral("sendWorldTime: skipped — no groups"));
        co_return;
    }
    // All packets are built before the first is written, so a group that can't be encoded means
    // nothing is sent at all.
    auto packets = HIDCmd::makeWorldTimePackets(groups);
    if (!packets) {
        logHID(QStringLiteral("sendWorldTime: skipped — %1").arg(packets.error().description()));
        co_return;
    }
    logHID(QStringLiteral("sendWorldTime: sending %1 packet(s)").arg(packets->size()));
    co_await worldTimeWrites(QPointer<HIDDeviceManager>(this), std::move(*packets));
}

// Three packets go out at about 0, 50 and 100 ms; the gap comes before each packet but the first,
// so there is no wait after the last.
QCoro::Task<> HIDDeviceManager::worldTimeWrites(QPointer<HIDDeviceManager> self, QList<HIDCmd::Frame> packets)
{
    const int count = static_cast<int>(packets.size());
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            co_await sleepFor(worldTimePacketGap);
        // Once the manager is destroyed the remaining turns write nothing. If only the device has
        // left, sendRaw() logs and refuses each remaining packet.
        if (self)
            self->sendRaw(packets[i], HIDCmd::worldTimeLabel(i + 1, count));
    }
}

} // namespace korvel
