#pragma once

#include "core/Clock.h"
#include "device/hid/HIDTransport.h"
#include "device/protocol/HIDCmd.h"
#include "device/sim/SimulatedOTAKnobs.h"
#include "device/sim/SimulatedRecoveryKnobs.h"

#include <QList>
#include <QMutex>
#include <QObject>
#include <QString>

#include <atomic>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <tuple>

namespace korvel {

// How the USB bus sees the simulated device.
struct SimulatedUSBState {
    bool present = false;
    quint16 productId = 0;
    quint16 bcdDevice = 0;
    QString volumePath; // empty while no volume is shown
    bool volumeReadable = true; // false: mounted so that the user cannot read it
    qint64 capacity = 0; // the shown volume's size in bytes, as the device reports it
    std::optional<qint64> freeSpace; // the free space the volume reports; none: capacity less what it holds

    friend bool operator==(const SimulatedUSBState&, const SimulatedUSBState&) = default;
};

// A world-time packet as the device reads it.
struct ReceivedWorldTimePacket {
    int number = 0;
    HIDCmd::CityTimeGroup group; // texts decoded from the bytes below (a cut character shows as U+FFFD)
    QByteArray locationBytes; // the field without its zero padding
    QByteArray abbreviationBytes;
    bool last = false; // carries the end-of-list mark
};

// One report the device received.
struct ReceivedHIDFrame {
    HIDTransport::Report raw {};
    std::uint8_t command = 0;
    Nanos at { 0 }; // Clock::instance().now() when it arrived
    std::optional<ReceivedWorldTimePacket> worldTime;
};

// An in-process QRT4410: the device side of the HID protocol, its identity on USB and its storage
// volume (a folder). Replies leave after a per-command latency on Clock::instance(), never inside
// the write, so tests drive it with a VirtualClock. The knobs let tests and the "Simulated device"
// menu reach the paths a real device would take: refusals, silence, stray reports, unplugging,
// firmware generations.
//
// A command whose reply is dropped still takes effect on the device; only the answer is lost.
class SimulatedDevice : public QObject {
    Q_OBJECT
public:
    // The folders the device keeps on its volume (created with it, and again after an erase).
    static const QStringList& volumeFolders();

    static constexpr Millis DefaultLatency { 5 };
    static inline const QString DefaultFirmwareVersion = QStringLiteral("3.0.0");
    static inline const QString DefaultProductName = QStringLiteral("QRT4410");
    static inline const QString DefaultSerialNumber = QStringLiteral("SIM-0001");
    static inline const QString HIDPath = QStringLiteral("simulated:qrt4410");
    // What the volume holds, as makers of storage count it, not what the folder's disk holds.
    static constexpr qint64 DefaultCapacity = 8'000'000'000;

    // The device starts plugged in. volumePath is the folder that stands in for its volume; it and
    // the device's media folders are created when missing. Empty: a device without a volume.
    explicit SimulatedDevice(const QString& volumePath, QObject* parent = nullptr);
    ~SimulatedDevice() override;

    // --- identity and state
    HIDDeviceInfo hidInfo() const;
    bool isPluggedIn() const { return m_pluggedIn; }
    // The HID interface is on the bus (plugged in and not an older device in storage mode).
    bool hidPresent() const { return m_pluggedIn && !m_storageMode && !m_hidAway && !m_flashing; }
    // An older device that shows only its volume after Cmd02.
    bool inStorageMode() const { return m_storageMode; }
    bool isDualMode() const;
    QString volumePath() const { return m_volumePath; }
    QString firmwareVersion() const { return m_firmwareVersion; }
    int homeType() const { return m_homeType; }
    // Between an accepted Cmd09 and the next accepted Cmd0A (or the device going away).
    bool storageGrantedToHost() const { return m_storageGranted; }
    // Safe to call from any thread (the USB scan runs on the thread pool).
    SimulatedUSBState usbState() const;

    // --- recovery (SimulatedDeviceRecovery.cpp)
    SimulatedRecoveryKnobs& recoveryKnobs() { return m_recoveryKnobs; }
    // An older device that left HID for a recovery and shows (or is about to show) its volume.
    bool inRecoveryMode() const { return m_recoveryMode && m_storageMode; }
    // The user taps the screen of an older device in recovery mode: it leaves it and comes back over
    // HID. False (and nothing happens) when the device is not in recovery mode.
    bool tapAfterRecovery();
    // --- firmware update (SimulatedDeviceOTA.cpp)
    SimulatedOTAKnobs& otaKnobs() { return m_ota; }
    // A dual-mode device between an accepted Cmd03 and the next Cmd0C or Cmd0D: the host may
    // write to its volume.
    bool otaWindowOpen() const { return m_otaWindow; }
    // An older device that showed its volume for an update (the host may write to it).
    bool inLegacyOta() const { return m_legacyOta; }
    // Back over HID after an older device's update, showing the "tap the screen" picture.
    bool awaitingTap() const { return m_awaitingTap; }
    // Whether update.bin was on the volume when the last Cmd0D arrived; none before any Cmd0D.
    std::optional<bool> updateFileAtCancel() const { return m_updateFileAtCancel; }
    // The user taps the device screen: an older device waiting with its update flashes it;
    // otherwise the home screen moves on to its next theme.
    void tapScreen();
    // The HID link goes away (the USB volume stays) and returns after otaKnobs().hidReturnAfter.
    void dropHidLink();
    // The device number of the volume mounted at mountPath, as a mount table would tell it: none
    // while the volume is not shown there. Counts the files written during an update or a
    // recovery for loseVolumeAfterFiles. Safe on any thread.
    std::optional<quint64> probeVolume(const QString& mountPath);

    // --- knobs
    void setFirmwareVersion(const QString& version);
    // The volume's size in bytes; its free space is that less what the folder holds.
    void setCapacity(qint64 bytes);
    qint64 capacity() const { return m_capacity; }
    // The free space the volume reports; none: its capacity less what its folder holds.
    void setFreeSpace(std::optional<qint64> bytes);
    void setHomeType(int type);
    // Identity reported when the device is next matched; none = the descriptor string is missing.
    void setProductName(std::optional<QString> name) { m_productName = std::move(name); }
    void setSerialNumber(std::optional<QString> serial) { m_serialNumber = std::move(serial); }
    // Status byte of the replies to a command (1 = accepted, the default).
    void setReplyStatus(std::uint8_t command, std::uint8_t status) { m_status[command] = status; }
    std::uint8_t replyStatus(std::uint8_t command) const;
    void setLatency(std::uint8_t command, Nanos latency) { m_latency[command] = latency; }
    void setLatencyForAll(Nanos latency);
    Nanos latency(std::uint8_t command) const;
    // Never answer the command (until switched off again).
    void setDropReplies(std::uint8_t command, bool drop);
    // Leave the next `count` answers to the command out.
    void dropNextReplies(std::uint8_t command, int count) { m_dropNext[command] = count; }
    // Writes fail with this code (none: writes succeed).
    void setWriteFailure(std::optional<HIDTransport::Result> code) { m_writeFailure = code; }
    std::optional<HIDTransport::Result> writeFailure() const { return m_writeFailure; }
    // Opening the HID interface fails with this code (none: it opens).
    void setOpenFailure(std::optional<HIDTransport::Result> code) { m_openFailure = code; }
    std::optional<HIDTransport::Result> openFailure() const { return m_openFailure; }
    // Sends arbitrary bytes as an input report, on the next turn of the clock.
    void injectReport(const QByteArray& report);
    void unplug();
    void plugIn();
    // The user ends storage mode on an older device: the HID interface comes back.
    void endStorageMode();
    // The host ejected the volume: it is hidden until the device is plugged in again or enters
    // storage mode anew.
    void ejectVolume();
    bool isVolumeEjected() const { return m_volumeEjected; }
    // The volume mounted in a way the user may not read (the host is refused access to it).
    void setVolumeReadable(bool readable);

    // --- what the device received
    const QList<ReceivedHIDFrame>& receivedFrames() const { return m_received; }
    QList<ReceivedHIDFrame> receivedFrames(std::uint8_t command) const;
    QList<std::uint8_t> receivedCommands() const;
    void clearReceivedFrames() { m_received.clear(); }

    // --- transport side: a report the host wrote over the HID interface.
    void receiveReport(const HIDTransport::Report& report);

Q_SIGNALS:
    void hidAttached(const korvel::HIDDeviceInfo& device);
    void hidDetached(const korvel::HIDDeviceInfo& device);
    // A report from the device to the host.
    void reportSent(const QByteArray& report);
    void frameReceived(const korvel::ReceivedHIDFrame& frame);
    void usbStateChanged();
    void storageGrantedToHostChanged(bool granted);
    void homeTypeChanged(int type);
    void otaWindowChanged(bool open);
    // The device itself changes its volume (it consumes update.bin): what happens between the two
    // is the device's own doing, never the host's.
    void ownVolumeChangeStarting();
    void ownVolumeChangeDone();

private:
    // Cmd04 and Cmd0B; false for every other command.
    bool answerRecovery(std::uint8_t command, std::uint8_t status, bool dropReply);
    void answer(std::uint8_t command, std::uint8_t status, std::uint8_t parameter, bool dropReply);
    void showWorldTime(const ReceivedWorldTimePacket& packet);
    QByteArray replyFor(std::uint8_t command, std::uint8_t status) const;
    Clock::TimerId schedule(Nanos delay, std::function<void()> fn);
    void cancelPending();
    void setStorageGranted(bool granted);
    void enterStorageMode();
    void publishUsbState();
    quint16 bcdDevice() const;
    bool takeDrop(std::uint8_t command);
    // The device's side of Cmd03, Cmd0C and Cmd0D; true when the command was handled here.
    bool answerOta(std::uint8_t command, std::uint8_t status, bool dropReply);
    void setOtaWindow(bool open);
    void startFlash(std::optional<QString> newVersion);
    void finishFlash(std::optional<QString> newVersion);
    std::optional<QString> versionAfterFlash(const std::optional<QString>& embedded) const;
    std::optional<QString> readUpdateFile() const;
    void startCountingWrites();
    void loseVolume();
    void afterLegacyEject();
    void changeOwnVolume(const std::function<void()>& change);

    QString m_volumePath;
    QString m_firmwareVersion = DefaultFirmwareVersion;
    qint64 m_capacity = DefaultCapacity;
    std::optional<qint64> m_freeSpaceKnob;
    int m_homeType = 1;
    std::optional<QString> m_productName = DefaultProductName;
    std::optional<QString> m_serialNumber = DefaultSerialNumber;
    bool m_pluggedIn = true;
    bool m_storageMode = false;
    bool m_volumeEjected = false;
    bool m_volumeReadable = true;
    bool m_storageGranted = false;
    std::map<std::uint8_t, std::uint8_t> m_status;
    std::map<std::uint8_t, Nanos> m_latency;
    std::set<std::uint8_t> m_dropAlways;
    std::map<std::uint8_t, int> m_dropNext;
    std::optional<HIDTransport::Result> m_writeFailure;
    std::optional<HIDTransport::Result> m_openFailure;
    Nanos m_defaultLatency = DefaultLatency;
    std::set<Clock::TimerId> m_pending;
    QList<ReceivedHIDFrame> m_received;
    QList<HIDCmd::CityTimeGroup> m_worldTimeList; // the packets of the list being received

    SimulatedRecoveryKnobs m_recoveryKnobs;
    bool m_recoveryMode = false;
    SimulatedOTAKnobs m_ota;
    bool m_otaWindow = false;
    bool m_legacyOta = false;
    bool m_awaitingTap = false;
    bool m_flashing = false;
    bool m_hidAway = false;
    bool m_volumeLost = false;
    std::optional<QString> m_pendingVersion; // an older device's update, flashed on the tap
    std::optional<bool> m_updateFileAtCancel;
    // Read by probeVolume on the copy's thread.
    std::atomic<int> m_loseAfterFiles { -1 };
    // What each regular file on the volume was when the update's writes began, by path: its inode,
    // modification time and size. A file written since no longer matches.
    using FileStamp = std::tuple<quint64, qint64, qint64>;
    mutable QMutex m_writesMutex;
    std::map<QString, FileStamp> m_filesBeforeWrites;
    std::atomic<bool> m_lossPending { false };

    mutable QMutex m_usbMutex;
    SimulatedUSBState m_usb;
};

} // namespace korvel

Q_DECLARE_METATYPE(korvel::ReceivedHIDFrame)
