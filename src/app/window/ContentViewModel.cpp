/*
 * Gathers sign-in, session, pairing, error and update state from the objects it is given and
 * answers the view's questions from them at the moment of each call. It stores only the dismissal
 * of the pairing dialog and the last pairing state seen. The constructor turns the sources' change
 * signals into this object's own, with layersChanged covering the dialogs and the forced-update
 * screen together. Once setSessions has been given a keeper, the session decides isAuthenticated
 * in place of the auth manager.
 */
#include "app/window/ContentViewModel.h"

#include "account/AuthManager.h"
#include "app/session/SessionKeeper.h"
#include "ui/AppErrorPresenter.h"
#include "update/AppUpdateManager.h"

namespace korvel {

ContentViewModel::ContentViewModel(
    AuthManager& auth, HIDLinkState* hid, AppUpdateManager* updates, AppErrorPresenter& errors, QObject* parent)
    : QObject(parent)
    , m_auth(auth)
    , m_hid(hid)
    , m_updates(updates)
    , m_errors(errors)
{
    connect(&m_auth, &AuthManager::isAuthenticatedChanged, this, &ContentViewModel::isAuthenticatedChanged);
    connect(&m_auth, &AuthManager::isRestoringChanged, this, &ContentViewModel::isRestoringSessionChanged);
    if (m_updates) {
        connect(m_updates, &AppUpdateManager::requiredVersionChanged, this, &ContentViewModel::layersChanged);
        connect(
            m_updates, &AppUpdateManager::isDeviceOperationInProgressChanged, this, &ContentViewModel::layersChanged);
    }
    connect(&m_errors, &AppErrorPresenter::messageChanged, this, &ContentViewModel::layersChanged);
    // Whatever pairing changes to, a closed pairing dialog may show again at the next failure.
    // A notification that repeats the state is no change.
    if (m_hid) {
        m_pairingState = m_hid->pairingState();
        connect(m_hid, &HIDLinkState::pairingStateChanged, this, [this] {
            if (m_hid->pairingState() == m_pairingState)
                return;
            m_pairingState = m_hid->pairingState();
            // Example: failed and closed, then a retry moves the state away from failed, which
            // clears the flag here; a second failure therefore makes showsPairingFailed true
            // again.
            m_isPairingFailedDismissed = false;
            Q_EMIT layersChanged();
        });
    }
}

bool ContentViewModel::isAuthenticated() const
{
    // With a keeper set, a sign-in whose session does not exist yet still counts as false, so the
    // dashboard never starts without its objects.
    return m_sessions ? m_sessions->session() != nullptr : m_auth.isAuthenticated();
}

bool ContentViewModel::isRestoringSession() const
{
    return m_auth.isRestoring();
}

Session* ContentViewModel::session() const
{
    return m_sessions ? m_sessions->session() : nullptr;
}

void ContentViewModel::setSessions(SessionKeeper* sessions)
{
    // The first keeper stays, which also keeps the handler below from being connected twice; null
    // leaves the auth manager in charge.
    if (m_sessions || !sessions)
        return;
    m_sessions = sessions;
    // Left connected, the auth manager would announce a change outside the order kept below.
    disconnect(&m_auth, &AuthManager::isAuthenticatedChanged, this, &ContentViewModel::isAuthenticatedChanged);
    connect(m_sessions, &SessionKeeper::sessionChanged, this, [this] {
        // A new session is there before the dashboard that shows its objects; an ended one is still
        // there while the dashboard goes, whose bindings then no longer run.
        if (session()) {
            Q_EMIT sessionChanged();
            Q_EMIT isAuthenticatedChanged();
        } else {
            Q_EMIT isAuthenticatedChanged();
            Q_EMIT sessionChanged();
        }
    });
}

bool ContentViewModel::isPairingFailed() const
{
    return m_hid && m_hid->pairingState() == HIDLinkState::PairingState::failed;
}

bool ContentViewModel::showsPairingFailed() const
{
    return isPairingFailed() && !m_isPairingFailedDismissed;
}

bool ContentViewModel::showsError() const
{
    return m_errors.hasMessage();
}

QString ContentViewModel::errorMessage() const
{
    return m_errors.messageText();
}

std::optional<QString> ContentViewModel::forceUpdateVersion() const
{
    // A running device operation holds the forced-update screen back even when a version is
    // required. When the operation ends, the constructor's connection emits layersChanged and the
    // view asks again.
    if (!m_updates || m_updates->isDeviceOperationInProgress())
        return std::nullopt;
    const QString required = m_updates->requiredVersion();
    if (required.isEmpty())
        return std::nullopt;
    return required;
}

void ContentViewModel::closePairingFailed()
{
    if (m_isPairingFailedDismissed)
        return;
    m_isPairingFailedDismissed = true;
    Q_EMIT layersChanged();
}

void ContentViewModel::retryPairing()
{
    // Nothing is emitted here: the dialog follows the pairing state that startPairing changes.
    if (!m_hid || !m_hid->hasDevice() || !isPairingFailed())
        return;
    m_hid->startPairing();
}

void ContentViewModel::closeError()
{
    m_errors.clear();
}

} // namespace korvel
