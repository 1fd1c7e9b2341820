/*
 * Turns the update manager's state into the action, texts and exits of the screen that blocks an
 * outdated version. The update state is not copied here: getters read it through the services, and
 * the manager's stateChanged is forwarded as the model's own signal so the view reads them again.
 * What the model keeps itself is the required version, the feedback draft and whether the sheet is
 * open. Until setServices hands in the services, getters give defaults and commands do nothing.
 */
#include "ForceUpdateModel.h"

#include "account/AuthManager.h"
#include "account/FeedbackAPIClient.h"
#include "account/FeedbackDraft.h"
#include "net/ServerConnection.h"
#include "update/AppUpdateManager.h"

namespace korvel {

ForceUpdateModel::ForceUpdateModel(QObject* parent)
    : QObject(parent)
    , m_draft(new FeedbackDraft(this))
{
}

// Moves the model from one services object to another. The old connections are dropped first,
// otherwise the previous manager would go on triggering this model's signals.
void ForceUpdateModel::setServices(UpdatePageServices* services)
{
    if (m_services == services)
        return;
    for (const auto& connection : m_connections)
        disconnect(connection);
    m_connections.clear();
    m_services = services;
    // The sheet sends through the client the application hands in; without one a send fails as
    // it would with no server.
    m_draft->sender = {};
    if (FeedbackAPIClient* client = m_services ? m_services->feedbackClient() : nullptr)
        m_draft->sender
            = [client](FeedbackAPIClient::Submission submission) { return client->submit(std::move(submission)); };
    if (m_services) {
        m_connections << connect(
            &m_services->updates(), &AppUpdateManager::stateChanged, this, &ForceUpdateModel::stateChanged);
        if (AuthManager* auth = m_services->auth())
            m_connections << connect(
                auth, &AuthManager::isAuthenticatedChanged, this, &ForceUpdateModel::signedInChanged);
    }
    Q_EMIT servicesChanged();
    // All values read through the services may differ now, though neither manager has signalled,
    // so the view is told here.
    Q_EMIT stateChanged();
    Q_EMIT signedInChanged();
}

void ForceUpdateModel::setRequiredVersion(const QString& version)
{
    if (m_requiredVersion == version)
        return;
    m_requiredVersion = version;
    Q_EMIT requiredVersionChanged();
}

QString ForceUpdateModel::message() const
{
    return tr("This version is no longer supported. Update to V%1 or later to continue using Korvel.")
        .arg(m_requiredVersion);
}

QString ForceUpdateModel::releaseNotes() const
{
    // The manager gives the notes only while an update is available.
    return m_services ? m_services->updates().releaseNotes() : QString();
}

// Idle and failed both ask noNewerRelease() first, so a failed download of a release that is not
// newer gives NoNewerRelease rather than Retry.
ForceUpdateModel::Action ForceUpdateModel::action() const
{
    if (!m_services)
        return Action::UpdateNow;
    const AppUpdateManager& updates = m_services->updates();
    switch (updates.state()) {
    case AppUpdateManager::State::idle:
        return updates.noNewerRelease() ? Action::NoNewerRelease : Action::UpdateNow;
    case AppUpdateManager::State::available:
        return Action::UpdateNow;
    case AppUpdateManager::State::downloading:
        return Action::Downloading;
    case AppUpdateManager::State::installing:
        return Action::Restarting;
    case AppUpdateManager::State::failed:
        return updates.noNewerRelease() ? Action::NoNewerRelease : Action::Retry;
    }
    return Action::UpdateNow;
}

double ForceUpdateModel::progress() const
{
    return m_services ? m_services->updates().downloadProgress() : 0.0;
}

QString ForceUpdateModel::progressText() const
{
    if (action() != Action::Downloading)
        return {};
    // Only %1 is replaced and the last percent sign stays: a progress of 0.426 reads "Downloading…
    // 42%".
    return tr("Downloading… %1%").arg(UpdatePageServices::percentOf(progress()));
}

QString ForceUpdateModel::failureText() const
{
    return m_services ? m_services->updates().failureText() : QString();
}

QString ForceUpdateModel::noNewerReleaseText() const
{
    if (action() != Action::NoNewerRelease)
        return {};
    // NoNewerRelease is reached from idle as well as from failed, so there may be no failure text
    // to show.
    const QString failure = failureText();
    return failure.isEmpty() ? tr("No newer version is available to install yet.") : failure;
}

bool ForceUpdateModel::showsSendFeedback() const
{
    return m_services && m_services->auth() && m_services->auth()->isAuthenticated();
}

QUrl ForceUpdateModel::installerAddress() const
{
    if (!m_services || !m_services->server())
        return {};
    // The chosen environment's base address, which the connection has already judged.
    const auto base = m_services->server()->address(QString());
    if (!base)
        return {};
    // linkAddress gives an invalid URL for a base it refuses, and showsDownloadInstaller then
    // hides the button.
    return UpdatePageServices::linkAddress(base->toString(), QLatin1StringView(installerPath));
}

void ForceUpdateModel::downloadAndInstall()
{
    // The action is checked again here, so a late click during a download or restart does not
    // start a second one. Without services action() still says UpdateNow, hence the separate null
    // check.
    const Action now = action();
    if (m_services && (now == Action::UpdateNow || now == Action::Retry))
        m_services->updates().downloadAndInstall();
}

void ForceUpdateModel::downloadInstaller() const
{
    if (m_services)
        m_services->open(installerAddress());
}

void ForceUpdateModel::openFeedback()
{
    if (m_showFeedback || !showsSendFeedback())
        return;
    m_showFeedback = true;
    Q_EMIT showFeedbackChanged();
}

void ForceUpdateModel::closeFeedback()
{
    // Only the flag changes; the draft lives as long as the model.
    if (!m_showFeedback)
        return;
    m_showFeedback = false;
    Q_EMIT showFeedbackChanged();
}

void ForceUpdateModel::quit() const
{
    if (m_services)
        m_services->quit();
}

} // namespace korvel
