// The simulated device's side of a firmware update: the dual-mode commands Cmd03, Cmd0C and Cmd0D,
// the older device's OTA mode with its volume, and the flash that follows either.
#include "device/sim/SimulatedDevice.h"

#include "core/Files.h"
#include "core/Log.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMetaObject>

#include <chrono>

namespace korvel {

namespace {

const QString updateFileName = QStringLiteral("update.bin");

// Every regular file below root with its inode, modification time and size. Timestamps alone
// would not tell a write: the file system stamps with a coarse clock, so a file written just after
// a moment may carry a time before it.
std::map<QString, std::tuple<quint64, qint64, qint64>> stampFiles(const QString& root)
{
    std::map<QString, std::tuple<quint64, qint64, qint64>> stamps;
    QDirIterator it(
        root, QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const auto info = files::status(path, files::Links::refuse);
        if (!info || info->kind != files::Kind::regular)
            continue;
        stamps.emplace(path,
            std::tuple {
                static_cast<quint64>(info->inode), qint64(info->modifiedNs), static_cast<qint64>(info->size) });
    }
    return stamps;
}

} // namespace

bool SimulatedDevice::answerOta(std::uint8_t command, std::uint8_t status, bool dropReply)
{
    const bool accepted = status == HIDCmd::StatusAccepted;
    if (command == HIDCmd::code::firmwareUpdate && !isDualMode()) {
        // An older device takes the raw Cmd03 without answering, leaves HID and shows its volume.
        if (m_ota.legacyVolumeNever) {
            log::tagged("Simulator", QStringLiteral("Cmd03: the older device stays where it is"));
            return true;
        }
        schedule(m_ota.legacyVolumeDelay, [this] {
            if (!hidPresent())
                return;
            log::tagged("Simulator", QStringLiteral("OTA mode: the volume is shown"));
            enterStorageMode();
            m_legacyOta = true;
            startCountingWrites();
            if (m_ota.refuseWrites)
                changeOwnVolume([this] { QDir(m_volumePath).mkpath(updateFileName); });
        });
        return true;
    }
    if (command == HIDCmd::code::firmwareUpdate) {
        if (m_ota.dropHidBeforeCmd03Reply) {
            dropHidLink();
            return true;
        }
        if (accepted) {
            if (m_ota.refuseWrites)
                changeOwnVolume([this] { QDir(m_volumePath).mkpath(updateFileName); });
            startCountingWrites();
            setOtaWindow(true);
        }
        if (!dropReply)
            Q_EMIT reportSent(replyFor(command, status));
        return true;
    }
    if (command == HIDCmd::code::reloadFirmware) {
        if (!accepted && !m_ota.dropHidBeforeCmd0CReply) {
            if (!dropReply)
                Q_EMIT reportSent(replyFor(command, status));
            return true;
        }
        setOtaWindow(false);
        // Without an update.bin there is nothing to load: the device only answers.
        const bool hasUpdate = QFileInfo(QDir(m_volumePath).filePath(updateFileName)).isFile();
        if (!dropReply && (!m_ota.dropHidBeforeCmd0CReply || !hasUpdate))
            Q_EMIT reportSent(replyFor(command, status));
        if (hasUpdate)
            startFlash(readUpdateFile());
        return true;
    }
    if (command == HIDCmd::code::cancelUpdate) {
        m_updateFileAtCancel = QFileInfo::exists(QDir(m_volumePath).filePath(updateFileName));
        if (accepted)
            setOtaWindow(false);
        if (!dropReply)
            Q_EMIT reportSent(replyFor(command, status));
        return true;
    }
    return false;
}

void SimulatedDevice::changeOwnVolume(const std::function<void()>& change)
{
    Q_EMIT ownVolumeChangeStarting();
    change();
    Q_EMIT ownVolumeChangeDone();
}

void SimulatedDevice::setOtaWindow(bool open)
{
    if (m_otaWindow == open)
        return;
    m_otaWindow = open;
    if (!open)
        m_loseAfterFiles.store(-1);
    Q_EMIT otaWindowChanged(open);
}

void SimulatedDevice::startCountingWrites()
{
    {
        QMutexLocker lock(&m_writesMutex);
        m_filesBeforeWrites = stampFiles(m_volumePath);
    }
    m_loseAfterFiles.store(m_ota.loseVolumeAfterFiles.value_or(-1));
}

std::optional<QString> SimulatedDevice::readUpdateFile() const
{
    QFile file(QDir(m_volumePath).filePath(updateFileName));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    return m_ota.readEmbeddedVersion ? m_ota.readEmbeddedVersion(bytes) : std::nullopt;
}

std::optional<QString> SimulatedDevice::versionAfterFlash(const std::optional<QString>& embedded) const
{
    switch (m_ota.comeback) {
    case SimulatedOTAKnobs::Comeback::embeddedVersion:
        return embedded.value_or(m_firmwareVersion);
    case SimulatedOTAKnobs::Comeback::oldVersion:
        return m_firmwareVersion;
    case SimulatedOTAKnobs::Comeback::otherVersion:
        return m_ota.otherVersion;
    case SimulatedOTAKnobs::Comeback::never:
        return std::nullopt;
    }
    return std::nullopt;
}

void SimulatedDevice::startFlash(std::optional<QString> embedded)
{
    // The device consumes update.bin and goes away, HID and volume, while it flashes.
    changeOwnVolume([this] { QFile::remove(QDir(m_volumePath).filePath(updateFileName)); });
    const auto next = versionAfterFlash(embedded);
    log::tagged("Simulator",
        QStringLiteral("flashing firmware %1").arg(embedded.value_or(QStringLiteral("(unreadable update.bin)"))));
    const bool hadHid = hidPresent();
    m_flashing = true;
    publishUsbState();
    if (hadHid)
        Q_EMIT hidDetached(hidInfo());
    if (!next)
        return;
    schedule(m_ota.flashTime, [this, next] { finishFlash(next); });
}

void SimulatedDevice::finishFlash(std::optional<QString> newVersion)
{
    if (!m_flashing)
        return;
    m_flashing = false;
    if (newVersion)
        m_firmwareVersion = *newVersion;
    log::tagged("Simulator", QStringLiteral("restarted on firmware %1").arg(m_firmwareVersion));
    publishUsbState();
    if (hidPresent())
        Q_EMIT hidAttached(hidInfo());
}

void SimulatedDevice::dropHidLink()
{
    if (!hidPresent())
        return;
    log::tagged("Simulator", QStringLiteral("HID link dropped"));
    m_hidAway = true;
    Q_EMIT hidDetached(hidInfo());
    if (const auto after = m_ota.hidReturnAfter) {
        schedule(*after, [this] {
            if (!m_hidAway)
                return;
            m_hidAway = false;
            if (hidPresent())
                Q_EMIT hidAttached(hidInfo());
        });
    }
}

void SimulatedDevice::afterLegacyEject()
{
    if (!m_legacyOta || !m_storageMode)
        return;
    m_legacyOta = false;
    m_pendingVersion = readUpdateFile();
    // It restarts: off the bus until it is back over HID (or never, when so set).
    m_flashing = true;
    publishUsbState();
    if (m_ota.comeback == SimulatedOTAKnobs::Comeback::never)
        return;
    schedule(m_ota.legacyReturnAfterEject, [this] {
        if (!m_storageMode || !m_flashing)
            return;
        // Back over HID on the old firmware, waiting for the user to tap the screen.
        m_flashing = false;
        m_storageMode = false;
        m_awaitingTap = true;
        log::tagged("Simulator", QStringLiteral("back over HID, waiting for a tap on the screen"));
        publishUsbState();
        Q_EMIT hidAttached(hidInfo());
    });
}

void SimulatedDevice::tapScreen()
{
    if (!hidPresent())
        return;
    if (!m_awaitingTap) {
        setHomeType(m_homeType % 3 + 1);
        return;
    }
    m_awaitingTap = false;
    const auto embedded = m_pendingVersion;
    m_pendingVersion.reset();
    startFlash(embedded);
}

std::optional<quint64> SimulatedDevice::probeVolume(const QString& mountPath)
{
    const SimulatedUSBState usb = usbState();
    if (!usb.present || usb.volumePath.isEmpty() || QDir::cleanPath(mountPath) != usb.volumePath)
        return std::nullopt;
    if (m_lossPending.load())
        return std::nullopt;
    if (const int limit = m_loseAfterFiles.load(); limit >= 0) {
        int written = 0;
        {
            QMutexLocker lock(&m_writesMutex);
            for (const auto& [path, stamp] : stampFiles(usb.volumePath)) {
                const auto before = m_filesBeforeWrites.find(path);
                if (before == m_filesBeforeWrites.end() || before->second != stamp)
                    ++written;
            }
        }
        if (written >= limit) {
            // Gone for every reader from now on; the device's own state follows on its thread.
            m_lossPending.store(true);
            m_loseAfterFiles.store(-1);
            QMetaObject::invokeMethod(
                this, [this] { loseVolume(); }, Qt::QueuedConnection);
            return std::nullopt;
        }
    }
    const auto info = files::status(mountPath);
    if (!info)
        return std::nullopt;
    return static_cast<quint64>(info->device);
}

void SimulatedDevice::loseVolume()
{
    if (!m_volumeLost) {
        log::tagged("Simulator", QStringLiteral("volume %1 lost; its folder stays").arg(log::outside(m_volumePath)));
        m_volumeLost = true;
        publishUsbState();
    }
    // Only now that the published state has no volume may the probe stop saying so itself.
    m_lossPending.store(false);
}

} // namespace korvel
