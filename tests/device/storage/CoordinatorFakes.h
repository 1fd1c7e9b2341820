#pragma once

#include "core/Cancellation.h"
#include "core/Clock.h"
#include "core/Log.h"
#include "core/ReplySlot.h"
#include "core/Sleep.h"
#include "device/hid/StorageLockDevice.h"
#include "device/storage/DeviceWriteGate.h"
#include "device/storage/QuitAlerts.h"
#include "device/storage/StorageDeviceLinks.h"
#include "device/storage/SystemPowerMonitor.h"
#include "device/storage/VolumeFlusher.h"

#include <QFile>

#include <atomic>
#include <deque>
#include <functional>
#include <thread>
#include <vector>

namespace korvel::test {

using namespace std::chrono_literals;

// The device end of Cmd09/Cmd0A. Each command is answered after its scripted latency with its
// scripted outcome (success after 5 ms when nothing is scripted), or held until the test answers.
// Like the real link it allows one command at a time and fails the waiting one with notConnected
// when the device goes away.
class FakeLockDevice final : public StorageLockDevice {
public:
    using Result = std::expected<void, StorageCommandError>;
    struct Outcome {
        Result result = {};
        Nanos latency = 5ms;
        bool hold = false;
    };

    std::deque<Outcome> enterScript;
    std::deque<Outcome> leaveScript;
    std::vector<Nanos> enterTimes;
    std::vector<Nanos> leaveTimes;

    ~FakeLockDevice() override { answer(std::unexpected(StorageCommandError::notConnected())); }

    QCoro::Task<Result> enterStorageMode() override { return command(0x09, enterScript, enterTimes); }
    QCoro::Task<Result> leaveStorageMode() override { return command(0x0A, leaveScript, leaveTimes); }

    bool isWaiting() const { return m_slot.isWaiting(); }
    void answer(Result result)
    {
        if (m_timer)
            Clock::instance().cancel(m_timer);
        m_timer = 0;
        m_slot.resolve(std::move(result));
    }

private:
    QCoro::Task<Result> command(int code, std::deque<Outcome>& script, std::vector<Nanos>& times)
    {
        times.push_back(Clock::instance().now());
        log::tagged("Fake", code == 0x09 ? QStringLiteral("Cmd09") : QStringLiteral("Cmd0A"));
        if (m_slot.isWaiting())
            co_return std::unexpected(StorageCommandError::busy());
        Outcome outcome;
        if (!script.empty()) {
            outcome = script.front();
            script.pop_front();
        }
        auto ticket = m_slot.arm(code);
        if (!outcome.hold)
            m_timer = Clock::instance().callAfter(outcome.latency, [this, result = outcome.result] {
                m_timer = 0;
                m_slot.resolve(result);
            });
        co_return co_await ticket;
    }

    ReplySlot<Result> m_slot;
    Clock::TimerId m_timer = 0;
};

class FakeHIDLink final : public StorageHIDLink {
public:
    FakeLockDevice lock;

    bool isConnected() const override { return m_connected; }
    QString firmwareVersion() const override { return m_version; }
    qint64 dualModeSession() const override { return m_session; }
    StorageLockDevice* storageLock() override { return &lock; }

    void setFirmwareVersion(const QString& version)
    {
        m_version = version;
        Q_EMIT firmwareVersionChanged();
    }
    // Pairing done on a dual-mode device: connected, then the post-pairing session count.
    void connectDualMode(const QString& version = QStringLiteral("3.0.0"))
    {
        m_connected = true;
        Q_EMIT isConnectedChanged();
        setFirmwareVersion(version);
        newSession();
    }
    void newSession()
    {
        ++m_session;
        Q_EMIT dualModeSessionChanged();
    }
    void disconnect()
    {
        m_connected = false;
        lock.answer(std::unexpected(StorageCommandError::notConnected()));
        Q_EMIT isConnectedChanged();
    }

    // The state as it stands before attach() (no signal).
    void preset(bool connected, const QString& version, qint64 session)
    {
        m_connected = connected;
        m_version = version;
        m_session = session;
    }

private:
    bool m_connected = false;
    QString m_version;
    qint64 m_session = 0;
};

class FakeVolumeLink final : public StorageVolumeLink {
public:
    bool isDualMode() const override { return m_dualMode; }
    QString mountPoint() const override { return m_mountPoint; }

    // Called with every change of the coordinator's write permission: the real tracker writes its
    // marker file through the gate as soon as it may.
    std::function<void(bool allowed)> onWriteAllowed;
    void setStorageWriteAllowed(bool allowed) override
    {
        if (onWriteAllowed)
            onWriteAllowed(allowed);
    }

    void setDualMode(bool dualMode)
    {
        m_dualMode = dualMode;
        Q_EMIT isDualModeChanged();
    }
    void setMountPoint(const QString& path)
    {
        m_mountPoint = path;
        Q_EMIT mountPointChanged();
    }

private:
    bool m_dualMode = false;
    QString m_mountPoint = QStringLiteral("/media/user/DEVICE");
};

// Records each flush; it takes `duration` of clock time and ends with `result`.
class FakeFlusher final : public VolumeFlusher {
public:
    Nanos duration { 0 };
    std::expected<void, std::error_code> result = {};
    std::vector<Nanos> times;

    ~FakeFlusher() override { stop(); }
    void stop() { m_life.cancel(); }

    QCoro::Task<std::expected<void, std::error_code>> flush(QString path) override
    {
        times.push_back(Clock::instance().now());
        log::tagged("Fake", QStringLiteral("flush ") + path);
        const auto outcome = result;
        if (duration > Nanos(0))
            co_await sleepFor(duration, m_life.token());
        co_return outcome;
    }

private:
    CancellationSource m_life;
};

class FakePowerMonitor final : public SystemPowerMonitor {
public:
    bool available = true;
    bool start() override { return available; }
    void sleep() { Q_EMIT willSleep(); }
    void wake() { Q_EMIT didWake(); }
};

// The in-window alerts; a question stays open until the test answers it.
class FakeQuitAlerts final : public QuitAlerts {
public:
    QStringList informed;
    // What takes the last notice off the screen.
    CancelToken informWithdrawn;
    QStringList asked;
    int withdrawals = 0;

    ~FakeQuitAlerts() override { m_slot.resolve(-1); }

    void inform(const QString& message, CancelToken withdrawn = {}) override
    {
        informed << message;
        informWithdrawn = withdrawn;
    }
    QCoro::Task<int> ask(QString message, QString informativeText, QStringList buttons, CancelToken withdrawn) override
    {
        asked << message + QLatin1Char('|') + informativeText + QLatin1Char('|') + buttons.join(QLatin1Char(','));
        auto ticket = m_slot.arm();
        withdrawn.onCancel([this] {
            if (m_slot.resolve(-1))
                ++withdrawals;
        });
        co_return co_await ticket;
    }
    bool isAsking() const { return m_slot.isWaiting(); }
    void answer(int button) { m_slot.resolve(button); }

private:
    ReplySlot<int> m_slot;
};

// A gated write on its own thread that stays under way until finish(). The thread reads the
// clock only when it ends, while the test thread waits in finish(), so the virtual clock is never
// read and moved at the same time.
class HeldWrite {
public:
    // With a path, the write ends by writing that file.
    explicit HeldWrite(DeviceWriteGate& gate, QString path = {})
    {
        m_thread = std::thread([this, &gate, path] {
            m_result = gate.performWrite([this, &path] {
                               m_started.store(true);
                               while (!m_release.load())
                                   std::this_thread::yield();
                               if (!path.isEmpty()) {
                                   QFile file(path);
                                   if (file.open(QIODevice::WriteOnly))
                                       file.write("held");
                               }
                           })
                           .has_value();
            m_done.store(true);
        });
    }
    ~HeldWrite() { finish(); }

    // Waits (real time) until the write has either started or been refused.
    bool waitStartedOrRefused()
    {
        while (!m_started.load() && !m_done.load())
            std::this_thread::yield();
        return m_started.load();
    }
    bool finish()
    {
        m_release.store(true);
        if (m_thread.joinable())
            m_thread.join();
        return m_result;
    }

private:
    std::atomic<bool> m_started { false };
    std::atomic<bool> m_release { false };
    std::atomic<bool> m_done { false };
    bool m_result = false;
    std::thread m_thread;
};

} // namespace korvel::test
