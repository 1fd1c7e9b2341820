#pragma once

#include "core/Cancellation.h"
#include "core/Clock.h"
#include "core/ReplySlot.h"
#include "device/hid/HIDLinkState.h"
#include "device/hid/HIDTransport.h"
#include "device/hid/StorageCommandError.h"
#include "device/hid/StorageLockDevice.h"
#include "device/protocol/HIDCmd.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <QCoro/QCoroTask>

#include <cstdint>
#include <expected>
#include <optional>
#include <span>

namespace korvel {

// The single owner of the HID link with the device: finds it through the transport, opens it
// exclusively, pairs (Cmd01), reads the firmware version (Cmd05), runs the short post-pairing
// sequence (Cmd07, and Cmd02 on a dual-mode device), parses every input report and publishes the
// state of the link. It also writes the command frames and waits for their replies, and serves as
// the storage coordinator's StorageLockDevice.
//
// Construct it once with its transport (not owned; it must outlive the manager):
//     auto* hid = new HIDDeviceManager(transport, parent);
// Discovery starts in the constructor.
//
// Optional values are published to QML as QVariant: firmwareVersion (string), serialNumber
// (string) and homeType (int) are undefined while they have no value. C++ callers use the
// std::optional getters.
class HIDDeviceManager : public HIDLinkState, public StorageLockDevice {
    Q_OBJECT
    Q_PROPERTY(QString deviceName READ deviceName NOTIFY deviceNameChanged)
    Q_PROPERTY(QVariant serialNumber READ serialNumberValue NOTIFY serialNumberChanged)
    Q_PROPERTY(QVariant homeType READ homeTypeValue NOTIFY homeTypeChanged)
    Q_PROPERTY(int dualModeSession READ dualModeSession NOTIFY dualModeSessionChanged)
    Q_PROPERTY(bool postPairingDone READ postPairingDone NOTIFY postPairingDoneChanged)
    Q_PROPERTY(int disconnectCount READ disconnectCount NOTIFY disconnectCountChanged)

public:
    using StorageCommandError = korvel::StorageCommandError;

    // Why a home-type switch did not succeed. The theme page shows one message for all of them.
    struct HomeTypeError {
        enum class Code { rejected, notConnected, sendFailed, timeout };
        Code code = Code::sendFailed;
        std::uint8_t status = 0;

        static HomeTypeError rejected(std::uint8_t status) { return { Code::rejected, status }; }
        static HomeTypeError notConnected() { return { Code::notConnected, 0 }; }
        static HomeTypeError sendFailed() { return { Code::sendFailed, 0 }; }
        static HomeTypeError timeout() { return { Code::timeout, 0 }; }
        // "rejected(status: 2)", "notConnected", "sendFailed" or "timeout", for diagnostics.
        QString description() const;
        friend bool operator==(const HomeTypeError&, const HomeTypeError&) = default;
    };

    using StorageResult = std::expected<void, StorageCommandError>;
    using HomeTypeResult = std::expected<void, HomeTypeError>;

    static constexpr Millis replyTimeout { 2000 };
    static constexpr Millis pairingRetryInterval { 1000 };
    static constexpr int pairingAttempts = 6;
    static constexpr Millis worldTimePacketGap { 50 };

    explicit HIDDeviceManager(HIDTransport* transport, QObject* parent = nullptr);
    ~HIDDeviceManager() override;

    PairingState pairingState() const override { return m_pairingState; }
    bool isConnected() const override { return m_isConnected; }
    QString deviceName() const { return m_deviceName; }
    std::optional<QString> firmwareVersion() const override { return m_firmwareVersion; }
    std::optional<QString> serialNumber() const { return m_serialNumber; }
    std::optional<int> homeType() const { return m_homeType; }
    int dualModeSession() const { return m_dualModeSession; }
    bool postPairingDone() const { return m_postPairingDone; }
    int disconnectCount() const { return m_disconnectCount; }
    bool hasDevice() const override { return m_device.has_value(); }
    // The post-pairing sequence runs; the theme page sends its own Cmd07 polls only when it doesn't.
    bool isPostPairingRunning() const { return m_postPairingTask.isRunning(); }

    QVariant serialNumberValue() const;
    QVariant homeTypeValue() const;

    // The dashboard forgets the last version once both device links have gone away.
    void clearFirmwareVersion();

    // Starts (or restarts) pairing with the current device: up to six Cmd01 attempts 1 s apart.
    void startPairing() override;

    // Writes one frame (padded or cut to 32 bytes) and returns the transport's code, 0 when written.
    HIDTransport::Result sendRaw(std::span<const std::uint8_t> frame, const QString& label);
    HIDTransport::Result sendRaw(const QByteArray& frame, const QString& label);

    // Asks an older device, which has no dual mode, to show its volume: it answers and then leaves
    // the bus as a HID device. Returns the transport's code, 0 when written.
    HIDTransport::Result switchToStorageMode();

    // Writes the frame and waits up to 2 s for any reply carrying the same command byte. False on
    // time-out, a failed write, removal, or when a later call takes the slot.
    QCoro::Task<bool> sendAwaitingReply(std::uint8_t code, std::span<const std::uint8_t> frame, QString label);

    // One storage command at a time; succeeds when the device answers with status 1. Fails at once
    // with busy while another one waits, and with notConnected when the device goes away.
    QCoro::Task<StorageResult> sendStorageCommand(
        std::uint8_t code, std::span<const std::uint8_t> frame, QString label, int timeoutSeconds);

    // Cmd08; on success homeType holds the requested number.
    QCoro::Task<HomeTypeResult> switchHomeType(int requestedType);

    // Writes one Cmd06 packet per group, 50 ms apart; returns after the last write.
    QCoro::Task<> sendWorldTime(QList<HIDCmd::CityTimeGroup> groups);

    // StorageLockDevice: Cmd09 / Cmd0A with a 2 s time-out.
    QCoro::Task<StorageResult> enterStorageMode() override;
    QCoro::Task<StorageResult> leaveStorageMode() override;

    // Resolvers of the three reply slots (dispatcher, time-outs, removal). A given code must
    // match the waiting command; without one any waiter is resolved.
    void resolvePairingReply(std::optional<std::uint8_t> code, bool ok);
    void resolveHomeTypeSwitch(HomeTypeResult result);
    void resolveStorageCommand(std::optional<std::uint8_t> code, StorageResult result);

    // The input dispatcher: one report at the length the device delivered.
    void handleInputReport(const QByteArray& report);

Q_SIGNALS:
    void deviceNameChanged();
    void serialNumberChanged();
    void homeTypeChanged();
    void dualModeSessionChanged();
    void postPairingDoneChanged();
    void disconnectCountChanged();
    // The transport saw the device leave; sent at once, inside the transport's notice, before the
    // manager works through the disconnect on a later turn (disconnectCountChanged and the rest).
    // Who must stop using the device at the earliest moment listens here.
    void removalNoticed();

private:
    // A line tagged "[HID] ".
    static void logHID(const QString& text);
    // A transport result as the log lines write it, in hex.
    static QString codeText(HIDTransport::Result code);

    struct SentStorageCommand {
        std::uint8_t code = 0;
        QString label;
        Nanos sentAt { 0 };
    };

    void start();
    void onConnect(const HIDDeviceInfo& device);
    void onDisconnect();
    void handlePairingAck();
    void startPostPairingSequence();

    QCoro::Task<bool> awaitReply(std::uint8_t code, HIDCmd::Frame report, QString label);
    QCoro::Task<StorageResult> runStorageCommand(
        std::uint8_t code, HIDCmd::Frame report, QString label, int timeoutSeconds);

    static QCoro::Task<> pairingLoop(QPointer<HIDDeviceManager> self, CancelToken token);
    static QCoro::Task<> postPairingSequence(
        QPointer<HIDDeviceManager> self, CancelToken token, std::optional<QString> version);
    static QCoro::Task<> pairingReplyTimeoutTask(
        QPointer<HIDDeviceManager> self, CancelToken token, std::uint8_t code, QString label);
    static QCoro::Task<> homeTypeSwitchTimeoutTask(QPointer<HIDDeviceManager> self, CancelToken token);
    static QCoro::Task<> storageCommandTimeoutTask(
        QPointer<HIDDeviceManager> self, CancelToken token, std::uint8_t code, QString label, int seconds);
    static QCoro::Task<> worldTimeWrites(QPointer<HIDDeviceManager> self, QList<HIDCmd::Frame> packets);

    void setPairingState(PairingState state);
    void setIsConnected(bool connected);
    void setDeviceName(const QString& name);
    void setFirmwareVersion(const std::optional<QString>& version);
    void setSerialNumber(const std::optional<QString>& serial);
    void setHomeType(std::optional<int> type);
    void setPostPairingDone(bool done);
    void setDevice(std::optional<HIDDeviceInfo> device);

    // Declared in the order of the link's state.
    PairingState m_pairingState = PairingState::idle;
    TaskSlot m_pairingTask;
    bool m_isConnected = false;
    QString m_deviceName;
    std::optional<QString> m_firmwareVersion;
    std::optional<QString> m_serialNumber;
    std::optional<int> m_homeType;
    ReplySlot<HomeTypeResult> m_homeTypeSwitch;
    TaskSlot m_homeTypeSwitchTimeout;
    int m_dualModeSession = 0;
    bool m_postPairingDone = false;
    int m_disconnectCount = 0;
    bool m_awaitingPairingVersion = false;
    ReplySlot<StorageResult> m_storageCommand;
    TaskSlot m_storageCommandTimeout;
    std::optional<SentStorageCommand> m_lastStorageCommandSent;
    TaskSlot m_postPairingTask;
    ReplySlot<bool> m_pairingReply;
    TaskSlot m_pairingReplyTimeout;
    HIDTransport* m_transport = nullptr;
    std::optional<HIDDeviceInfo> m_device;
};

} // namespace korvel
