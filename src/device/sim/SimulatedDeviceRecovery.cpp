// The simulated device's side of a recovery: a dual-mode device hands its volume to the host
// between an accepted Cmd04 and Cmd0B; an older device leaves HID after Cmd04 and shows its
// volume a little later, until the host ejects it and the user taps the screen.

#include "device/sim/SimulatedDevice.h"

#include "core/Log.h"

namespace korvel {

bool SimulatedDevice::answerRecovery(std::uint8_t command, std::uint8_t status, bool dropReply)
{
    if (command != HIDCmd::code::recovery && command != HIDCmd::code::recoveryEnd)
        return false;
    const bool accepted = status == HIDCmd::StatusAccepted;

    if (command == HIDCmd::code::recoveryEnd) {
        if (accepted) {
            setStorageGranted(false);
            m_loseAfterFiles.store(-1);
        }
        if (!dropReply)
            Q_EMIT reportSent(replyFor(command, status));
        if (accepted && m_recoveryKnobs.rebootAfterRecoveryEnd) {
            log::tagged("Simulator", QStringLiteral("restarting after the recovery"));
            schedule(Nanos(0), [this] {
                unplug();
                schedule(m_recoveryKnobs.rebootTakes, [this] { plugIn(); });
            });
        }
        return true;
    }

    if (isDualMode()) {
        if (m_recoveryKnobs.dropBeforeRecoveryReply) {
            log::tagged("Simulator", QStringLiteral("unplugged before answering Cmd04"));
            unplug();
            return true;
        }
        if (accepted) {
            setStorageGranted(true);
            startCountingWrites();
        }
        if (!dropReply)
            Q_EMIT reportSent(replyFor(command, status));
        return true;
    }

    // An older device: it leaves HID at once; its volume shows later, or never.
    if (!dropReply)
        Q_EMIT reportSent(replyFor(command, status));
    if (!accepted)
        return true;
    log::tagged("Simulator", QStringLiteral("entering recovery mode"));
    cancelPending();
    m_storageMode = true;
    m_recoveryMode = true;
    m_volumeEjected = true;
    setStorageGranted(false);
    publishUsbState();
    Q_EMIT hidDetached(hidInfo());
    if (!m_recoveryKnobs.volumeNever) {
        schedule(m_recoveryKnobs.volumeAfter, [this] {
            if (!inRecoveryMode())
                return;
            m_volumeEjected = false;
            publishUsbState();
        });
    }
    return true;
}

bool SimulatedDevice::tapAfterRecovery()
{
    if (!inRecoveryMode())
        return false;
    log::tagged("Simulator", QStringLiteral("screen tapped — leaving recovery mode"));
    m_recoveryMode = false;
    endStorageMode();
    return true;
}

} // namespace korvel
