#pragma once

#include "core/Clock.h"
#include "firmware/FirmwareInfo.h"
#include "net/RequestError.h"

#include <QCoro/QCoroTask>

#include <QObject>
#include <QString>

#include <expected>
#include <functional>
#include <optional>

namespace korvel {

// Whether the firmware service offers firmware newer than the connected device's that may be
// installed on it. Lives on the GUI thread for the whole run; the dashboard's red dot on the Device
// row and the firmware page read its state.
class FirmwareUpdateManager : public QObject {
    Q_OBJECT
    Q_PROPERTY(State state READ state NOTIFY stateChanged)
    Q_PROPERTY(bool isUpdateAvailable READ isUpdateAvailable NOTIFY stateChanged)

public:
    enum class State { idle, available };
    Q_ENUM(State)

    // The latest firmware for a device on the given version (FirmwareAPIClient::latestFirmware).
    using Lookup = std::function<QCoro::Task<std::expected<FirmwareInfo, RequestError>>(std::optional<QString>)>;

    // The periodic checks ask at most once in this long, failed checks included.
    static constexpr Nanos checkInterval = std::chrono::seconds(60);

    explicit FirmwareUpdateManager(Lookup lookup, QObject* parent = nullptr);

    State state() const { return m_available ? State::available : State::idle; }
    bool isUpdateAvailable() const { return m_available.has_value(); }
    // The firmware on offer while the state is available.
    const std::optional<FirmwareInfo>& availableFirmware() const { return m_available; }
    // Forgets the update on offer (the firmware page, after installing it).
    void setIdle();

    // Asks the server now. Nothing happens for an absent or empty version; a failure leaves the
    // state as it was and is passed on.
    QCoro::Task<std::expected<void, RequestError>> checkForUpdate(std::optional<QString> currentVersion);
    // The periodic check: asks only for a known version, while no update is known, and when the
    // last check started at least checkInterval ago on the monotonic clock. Failures are dropped.
    QCoro::Task<> checkIfNeeded(std::optional<QString> currentVersion);

Q_SIGNALS:
    void stateChanged();

private:
    void setAvailable(std::optional<FirmwareInfo> firmware);

    Lookup m_lookup;
    std::optional<FirmwareInfo> m_available;
    std::optional<Nanos> m_lastCheckAttempt;
};

} // namespace korvel
