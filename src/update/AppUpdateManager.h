#pragma once

#include <QCoro/QCoroTask>

#include <QObject>
#include <QString>

namespace korvel {

// The application's own update state. Until self-update is built it never finds an update and
// never requires a version: it stays idle and counts the checks it was asked for.
class AppUpdateManager : public QObject {
    Q_OBJECT
    // The forced minimum version; empty while none is required.
    Q_PROPERTY(QString requiredVersion READ requiredVersion NOTIFY requiredVersionChanged)
    Q_PROPERTY(bool isDeviceOperationInProgress READ isDeviceOperationInProgress WRITE setDeviceOperationInProgress
            NOTIFY isDeviceOperationInProgressChanged)
    Q_PROPERTY(State state READ state NOTIFY stateChanged)
    Q_PROPERTY(bool isUpdateAvailable READ isUpdateAvailable NOTIFY stateChanged)

public:
    enum class State { Idle, Available, Downloading, Installing, Failed };
    Q_ENUM(State)

    explicit AppUpdateManager(QObject* parent = nullptr);

    QString requiredVersion() const { return m_requiredVersion; }
    bool isDeviceOperationInProgress() const { return m_deviceOperationInProgress; }
    void setDeviceOperationInProgress(bool inProgress);
    State state() const { return m_state; }
    bool isUpdateAvailable() const { return m_state == State::Available; }

    // Runs the application update check when one is due; failures stay inside.
    QCoro::Task<> checkIfNeeded();

    int checkCalls() const { return m_checkCalls; }

Q_SIGNALS:
    void requiredVersionChanged();
    void isDeviceOperationInProgressChanged();
    void stateChanged();

private:
    QString m_requiredVersion;
    bool m_deviceOperationInProgress = false;
    State m_state = State::Idle;
    int m_checkCalls = 0;
};

} // namespace korvel
