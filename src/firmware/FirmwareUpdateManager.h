#pragma once

#include <QCoro/QCoroTask>

#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

namespace korvel {

// The firmware update-check state. Until the firmware service is built it never finds an update:
// it stays idle and records the versions it was asked to check.
class FirmwareUpdateManager : public QObject {
    Q_OBJECT
    Q_PROPERTY(State state READ state NOTIFY stateChanged)
    Q_PROPERTY(bool isUpdateAvailable READ isUpdateAvailable NOTIFY stateChanged)

public:
    enum class State { Idle, Available };
    Q_ENUM(State)

    explicit FirmwareUpdateManager(QObject* parent = nullptr);

    State state() const { return m_state; }
    bool isUpdateAvailable() const { return m_state == State::Available; }

    // Runs the firmware update check when one is due; failures stay inside.
    QCoro::Task<> checkIfNeeded(std::optional<QString> currentVersion);

    // Every version passed to checkIfNeeded, in call order (a missing version as a null text).
    const QStringList& checkRequests() const { return m_checkRequests; }

Q_SIGNALS:
    void stateChanged();

private:
    State m_state = State::Idle;
    QStringList m_checkRequests;
};

} // namespace korvel
