#pragma once

#include "core/Cancellation.h"
#include "core/Clock.h"
#include "update/UpdateCheckError.h"

#include <QObject>
#include <QString>

#include <QCoro/QCoroTask>

#include <chrono>
#include <expected>
#include <memory>
#include <optional>

namespace korvel {

class PrivateWorkFolder;
class ServerConnection;
class UpdateDownloader;
class UpdateInstaller;

// Whether a newer Korvel is published on the maker's server, whether the server forces a minimum
// version, and the download and installation of a new version. One instance lives on the GUI
// thread for the whole run; the dashboard, the About page and the forced-update screen read it.
class AppUpdateManager : public QObject {
    Q_OBJECT
    Q_PROPERTY(State state READ state NOTIFY stateChanged)
    Q_PROPERTY(bool isUpdateAvailable READ isUpdateAvailable NOTIFY stateChanged)
    // The payloads of the state: the version on offer and its notes (available), the fraction
    // downloaded (downloading), the text of the failure (failed); empty or 0 in other states.
    Q_PROPERTY(QString availableVersion READ availableVersion NOTIFY stateChanged)
    Q_PROPERTY(QString releaseNotes READ releaseNotes NOTIFY stateChanged)
    Q_PROPERTY(double downloadProgress READ downloadProgress NOTIFY stateChanged)
    Q_PROPERTY(QString failureText READ failureText NOTIFY stateChanged)
    // The server's current release, as last learnt, is not newer than this version: the last
    // update check named it so, or its download was refused as not newer. Installing it would
    // only be refused again.
    Q_PROPERTY(bool noNewerRelease READ noNewerRelease NOTIFY stateChanged)
    // The forced minimum version; empty while none is required.
    Q_PROPERTY(QString requiredVersion READ requiredVersion NOTIFY requiredVersionChanged)
    Q_PROPERTY(bool isDeviceOperationInProgress READ isDeviceOperationInProgress WRITE setDeviceOperationInProgress
            NOTIFY isDeviceOperationInProgressChanged)
    Q_PROPERTY(bool isHandlingUpgradeRequired READ isHandlingUpgradeRequired NOTIFY isHandlingUpgradeRequiredChanged)

public:
    enum class State { idle, available, downloading, installing, failed };
    Q_ENUM(State)

    using CheckResult = std::expected<void, UpdateCheckError>;

    // The periodic checks ask at most once in this long, failed checks included.
    static constexpr Nanos checkInterval = std::chrono::seconds(60);

    // installer may be none: a complete download then ends as failed.
    AppUpdateManager(ServerConnection& server, UpdateDownloader& downloader, PrivateWorkFolder& workFolder,
        UpdateInstaller* installer, QObject* parent = nullptr);
    ~AppUpdateManager() override;

    State state() const { return m_state; }
    bool isUpdateAvailable() const { return m_state == State::available; }
    QString availableVersion() const { return m_state == State::available ? m_version : QString(); }
    QString releaseNotes() const { return m_state == State::available ? m_notes : QString(); }
    double downloadProgress() const { return m_state == State::downloading ? m_progress : 0.0; }
    QString failureText() const { return m_state == State::failed ? m_failure : QString(); }
    bool noNewerRelease() const { return m_noNewerRelease; }

    QString requiredVersion() const { return m_requiredVersion.value_or(QString()); }
    bool isDeviceOperationInProgress() const { return m_deviceOperationInProgress; }
    void setDeviceOperationInProgress(bool inProgress);
    bool isHandlingUpgradeRequired() const { return m_handlingUpgradeRequired; }
    // When the last check that was not skipped started, on the monotonic clock.
    std::optional<Nanos> lastCheckAttempt() const { return m_lastCheckAttempt; }
    // The cancellation of the running download; none while no download runs.
    std::optional<CancelToken> activeCancelToken() const;

    // Asks the server for the current release and sets the state and the forced version from its
    // answer. Does nothing while a download or installation runs. A failure changes neither.
    QCoro::Task<CheckResult> checkForUpdates();
    // checkForUpdates() unless a download or installation runs or the last attempt started less
    // than checkInterval ago; failures are dropped.
    QCoro::Task<> checkIfNeeded();

    // Starts downloading the current release, then installs it; returns at once. Does nothing
    // while a download or an installation is already under way.
    Q_INVOKABLE void downloadAndInstall();
    // Stops the running download; the state goes back to idle when it was downloading.
    Q_INVOKABLE void cancelDownload();

    // Sets the forced version to `version` when it is newer than the running application and
    // stores it for the current server environment; otherwise clears both.
    void applyRequiredVersion(const std::optional<QString>& version);
    // Applies the forced version stored for the current server environment.
    void loadRequiredVersion();

    // The text of a download that stalled.
    static QString stalledText();

Q_SIGNALS:
    void stateChanged();
    void requiredVersionChanged();
    void isDeviceOperationInProgressChanged();
    void isHandlingUpgradeRequiredChanged();

private:
    void setState(State state, QString version = {}, QString notes = {}, double progress = 0, QString failure = {});
    void setNoNewerRelease(bool none);
    bool isBusy() const;
    QCoro::Task<> runDownload(std::uint64_t id);
    QCoro::Task<> onServerEnvironmentChanged();
    QCoro::Task<> onAppUpgradeRequired();

    ServerConnection& m_server;
    UpdateDownloader& m_downloader;
    PrivateWorkFolder& m_workFolder;
    UpdateInstaller* m_installer = nullptr;

    State m_state = State::idle;
    QString m_version;
    QString m_notes;
    double m_progress = 0;
    QString m_failure;
    bool m_noNewerRelease = false;
    std::optional<QString> m_requiredVersion;
    bool m_deviceOperationInProgress = false;
    bool m_handlingUpgradeRequired = false;
    std::optional<Nanos> m_lastCheckAttempt;
    // The running download's cancellation and number; the number stays until the next download
    // starts, so that only the latest one's reports and outcome reach the state.
    std::unique_ptr<CancellationSource> m_activeDownload;
    std::uint64_t m_downloadId = 0;
    bool m_installing = false;
};

} // namespace korvel
