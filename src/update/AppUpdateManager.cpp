/*
 * Asks the server for the current release, keeps the forced minimum version, and runs a download
 * followed by its installation. Checks and downloads are coroutines that share one state, so a
 * check asks isBusy() before it sends and again before it changes the state. Each download has a
 * number, and one that has been overtaken by a later download drops its outcome. Since the manager
 * can be destroyed during a wait, the coroutines test a QPointer to it before touching members
 * again.
 */
#include "update/AppUpdateManager.h"

#include "core/Log.h"
#include "core/PrivateWorkFolder.h"
#include "net/AppNotifications.h"
#include "net/ServerConnection.h"
#include "net/ServerEnvironment.h"
#include "net/ServerMessage.h"
#include "update/AppVersion.h"
#include "update/ReleaseInfo.h"
#include "update/UpdateDownloader.h"
#include "update/UpdateInstaller.h"

#include <QCoreApplication>
#include <QFile>
#include <QPointer>
#include <QSettings>
#include <QUrlQuery>

namespace korvel {

namespace {

const QString releasePath = QStringLiteral("/api/update/%1/qrt4410/").arg(QLatin1StringView(appPlatform));
const QString archiveName = QStringLiteral("qrt4410_app_update.zip");

// Each server environment has its own key, so a version forced by staging is not applied in
// production.
QString requiredVersionKey()
{
    return QStringLiteral("required_app_version.")
        + (isStaging() ? QStringLiteral("staging") : QStringLiteral("production"));
}

} // namespace

AppUpdateManager::AppUpdateManager(ServerConnection& server, UpdateDownloader& downloader,
    PrivateWorkFolder& workFolder, UpdateInstaller* installer, QObject* parent)
    : QObject(parent)
    , m_server(server)
    , m_downloader(downloader)
    , m_workFolder(workFolder)
    , m_installer(installer)
{
    // A forced version stored by an earlier run applies from the start, before the server has
    // answered.
    loadRequiredVersion();
    // Both are delivered on the GUI thread whichever thread posted them.
    AppNotifications& notifications = AppNotifications::instance();
    connect(
        &notifications, &AppNotifications::serverEnvironmentDidChange, this, [this] { onServerEnvironmentChanged(); });
    connect(&notifications, &AppNotifications::appUpgradeRequired, this, [this] { onAppUpgradeRequired(); });
}

AppUpdateManager::~AppUpdateManager()
{
    // Only asks the download to stop, without waiting for it; its coroutine later finds the
    // QPointer null and ends.
    if (m_activeDownload)
        m_activeDownload->cancel();
}

std::optional<CancelToken> AppUpdateManager::activeCancelToken() const
{
    return m_activeDownload ? std::optional<CancelToken>(m_activeDownload->token()) : std::nullopt;
}

void AppUpdateManager::setDeviceOperationInProgress(bool inProgress)
{
    if (m_deviceOperationInProgress == inProgress)
        return;
    m_deviceOperationInProgress = inProgress;
    Q_EMIT isDeviceOperationInProgressChanged();
}

void AppUpdateManager::setState(State state, QString version, QString notes, double progress, QString failure)
{
    // Reports that change nothing emit no signal. Arguments left out take their empty defaults, so
    // the notes or failure text of one state do not stay on into the next.
    if (m_state == state && m_version == version && m_notes == notes && m_progress == progress && m_failure == failure)
        return;
    m_state = state;
    m_version = std::move(version);
    m_notes = std::move(notes);
    m_progress = progress;
    m_failure = std::move(failure);
    Q_EMIT stateChanged();
}

void AppUpdateManager::setNoNewerRelease(bool none)
{
    if (m_noNewerRelease == none)
        return;
    m_noNewerRelease = none;
    Q_EMIT stateChanged();
}

bool AppUpdateManager::isBusy() const
{
    // The state becomes downloading only with the first progress report; until then
    // m_activeDownload alone marks the download as running.
    return m_activeDownload || m_installing || m_state == State::downloading || m_state == State::installing;
}

QString AppUpdateManager::stalledText()
{
    return tr("The download stalled and timed out. Check your connection and try again.");
}

void AppUpdateManager::applyRequiredVersion(const std::optional<QString>& version)
{
    QSettings settings;
    std::optional<QString> required;
    // A stored version also passes through here, so it expires by itself: with 2.0.0 stored, the
    // first start of version 2.0.0 finds it no longer newer and deletes it.
    if (version && isVersionNewer(*version, currentAppVersion())) {
        required = version;
        settings.setValue(requiredVersionKey(), *version);
    } else {
        settings.remove(requiredVersionKey());
    }
    if (m_requiredVersion == required)
        return;
    m_requiredVersion = required;
    Q_EMIT requiredVersionChanged();
}

void AppUpdateManager::loadRequiredVersion()
{
    const QVariant stored = QSettings().value(requiredVersionKey());
    applyRequiredVersion(stored.isValid() ? std::optional<QString>(stored.toString()) : std::nullopt);
}

QCoro::Task<AppUpdateManager::CheckResult> AppUpdateManager::checkForUpdates()
{
    // A skipped check returns success just like a completed one, and leaves the time of the last
    // attempt alone.
    if (isBusy())
        co_return CheckResult {};
    // Set before the address is formed and the request sent, so an attempt that fails also holds
    // back checkIfNeeded().
    m_lastCheckAttempt = Clock::instance().now();

    const auto base = m_server.address(releasePath);
    if (!base)
        co_return std::unexpected(UpdateCheckError(AppUpdateError::invalidUpdateAddress()));
    QUrl url = *base;
    QUrlQuery query;
    // QUrlQuery leaves a plus sign as it is, and many servers read that as a space. Encoding first
    // turns a version such as 1.2.0+5 into 1.2.0%2B5.
    query.addQueryItem(
        QStringLiteral("current_version"), QString::fromLatin1(QUrl::toPercentEncoding(currentAppVersion())));
    url.setQuery(query);

    // This check reports a 426 as its own failure; the notification is for the other clients.
    SendOptions options;
    options.postUpgradeRequired = false;
    const QPointer<AppUpdateManager> self(this);
    auto sending = m_server.send(ServerConnection::request(url), QByteArrayLiteral("GET"), {}, options);
    const auto answer = co_await std::move(sending);
    if (!self)
        co_return CheckResult {};
    if (!answer) {
        // A transport error is passed on as it is; any other kind of failure is reported as
        // noResponse.
        if (const TransportError* transport = answer.error().transport())
            co_return std::unexpected(UpdateCheckError(*transport));
        co_return std::unexpected(UpdateCheckError(AppUpdateError::noResponse()));
    }

    // A 404 is a completed check that found no published release, so it also clears the forced
    // version and its stored copy. The failures below leave both unchanged.
    if (answer->status == 404) {
        if (!isBusy())
            setState(State::idle);
        // No release is named, so none is known to be older.
        setNoNewerRelease(false);
        applyRequiredVersion(std::nullopt);
        co_return CheckResult {};
    }
    if (answer->status != 200) {
        co_return std::unexpected(
            UpdateCheckError(AppUpdateError::serverRefused(answer->status, detailOfStringObject(answer->body))));
    }
    const auto release = ReleaseInfo::decode(answer->body);
    if (!release) {
        log::tagged("AppUpdate", QStringLiteral("release answer not readable: %1").arg(release.error()));
        co_return std::unexpected(UpdateCheckError(DecoderError { release.error() }));
    }
    // Comes before the busy test, so a newly forced version takes effect even while a download
    // runs.
    applyRequiredVersion(release->forcedVersion());
    // A download that started while the check was on its way keeps its state.
    if (isBusy())
        co_return CheckResult {};
    const bool newer = isVersionNewer(release->version, currentAppVersion());
    if (newer)
        setState(State::available, release->version, release->releaseNotes.value_or(QString()));
    else
        setState(State::idle);
    setNoNewerRelease(!newer);
    co_return CheckResult {};
}

QCoro::Task<> AppUpdateManager::checkIfNeeded()
{
    if (isBusy())
        co_return;
    // An attempt 59 seconds ago skips the check and one 60 seconds ago allows it; with no attempt
    // yet, the check goes ahead.
    if (m_lastCheckAttempt && Clock::instance().now() - *m_lastCheckAttempt < checkInterval)
        co_return;
    auto checking = checkForUpdates();
    co_await std::move(checking);
}

QCoro::Task<> AppUpdateManager::onServerEnvironmentChanged()
{
    // Switches to the new environment's stored version first, so the old environment's demand is
    // gone even when the check fails or is skipped.
    loadRequiredVersion();
    auto checking = checkForUpdates();
    co_await std::move(checking);
}

QCoro::Task<> AppUpdateManager::onAppUpgradeRequired()
{
    // Several refused requests can each post this notification. The flag lets one check serve them
    // all, and a forced version that is already known needs no check.
    if (m_requiredVersion || m_handlingUpgradeRequired)
        co_return;
    m_handlingUpgradeRequired = true;
    Q_EMIT isHandlingUpgradeRequiredChanged();
    const QPointer<AppUpdateManager> self(this);
    auto checking = checkForUpdates();
    co_await std::move(checking);
    if (!self)
        co_return;
    m_handlingUpgradeRequired = false;
    Q_EMIT isHandlingUpgradeRequiredChanged();
}

void AppUpdateManager::downloadAndInstall()
{
    if (m_activeDownload || m_installing) {
        log::tagged("AppUpdate", QStringLiteral("download already under way; ignored"));
        return;
    }
    // The task is dropped and the coroutine runs on by itself. The new number cuts off an earlier
    // download that was cancelled but has not ended: if that was 1 and this is 2, the result of 1
    // is ignored.
    runDownload(++m_downloadId);
}

void AppUpdateManager::cancelDownload()
{
    if (m_activeDownload)
        m_activeDownload->cancel();
    // Cleared at once, without waiting for the coroutine to end, so a new download can start
    // straight away. During an installation there is no active download and the state is not
    // downloading, so the whole call does nothing.
    m_activeDownload.reset();
    if (m_state == State::downloading)
        setState(State::idle);
}

QCoro::Task<> AppUpdateManager::runDownload(std::uint64_t id)
{
    const auto url = m_server.address(releasePath + QStringLiteral("download/"));
    if (!url)
        co_return;
    const auto path = m_workFolder.filePath(archiveName);
    if (!path) {
        setState(State::failed, {}, {}, 0, path.error().description());
        co_return;
    }
    // A failed installation can leave its archive under this same name.
    QFile::remove(*path);

    m_activeDownload = std::make_unique<CancellationSource>();
    const CancelToken token = m_activeDownload->token();
    // Reports come from the download thread; each counts only while its download is the running one.
    const QPointer<AppUpdateManager> self(this);
    auto progress = [self, id](double fraction) {
        // Posted to the application object: the manager may be gone by the time it runs.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, id, fraction] {
                // After a cancel the number still matches until another download starts; the test
                // of m_activeDownload keeps a late report from setting the state back to
                // downloading.
                if (self && self->m_downloadId == id && self->m_activeDownload)
                    self->setState(State::downloading, {}, {}, fraction);
            },
            Qt::QueuedConnection);
    };
    log::tagged("AppUpdate", QStringLiteral("downloading the update"));
    auto downloading = m_downloader.downloadWithRetry(*url, *path, token, progress);
    const UpdateDownloader::Result result = co_await std::move(downloading);
    if (!self || m_downloadId != id)
        co_return;
    // Cleared before the outcome is published, so a slot that reacts to the failed state can start
    // a new download at once.
    m_activeDownload.reset();

    if (!result) {
        const UpdateDownloadError& error = result.error();
        log::tagged("AppUpdate", QStringLiteral("download ended: %1").arg(error.description()));
        if (error.code == UpdateDownloadError::Code::cancelled)
            setState(State::idle);
        else if (error.code == UpdateDownloadError::Code::timedOut)
            setState(State::failed, {}, {}, 0, stalledText());
        else
            setState(State::failed, {}, {}, 0, error.description());
        co_return;
    }

    log::tagged("AppUpdate", QStringLiteral("download complete"));
    // Set before the signal goes out, and with no wait since m_activeDownload was cleared, so no
    // other download can slip in between.
    m_installing = true;
    setState(State::installing);
    if (!m_installer) {
        m_installing = false;
        setState(State::failed, {}, {}, 0, tr("This version of Korvel cannot install updates."));
        co_return;
    }
    auto installing = m_installer->install(*path);
    const auto installed = co_await std::move(installing);
    if (!self)
        co_return;
    // After success the new copy has been started and this one is on its way out: it stays
    // installing, and nothing starts another download meanwhile.
    if (!installed) {
        // Cleared before the state changes, because downloadAndInstall() refuses to run while it
        // is set.
        m_installing = false;
        log::tagged("AppUpdate", QStringLiteral("installation failed: %1").arg(installed.error().description()));
        setState(State::failed, {}, {}, 0, installed.error().description());
        // The refusal shows that the server's release is no newer than this version, so it is
        // recorded just as a check would record it.
        if (installed.error().code == AppUpdateError::Code::notNewer)
            setNoNewerRelease(true);
    }
}

} // namespace korvel
