#include "app/window/ContentViewModel.h"

#include "account/AuthManager.h"
#include "ui/AppErrorPresenter.h"

namespace korvel {

ContentViewModel::ContentViewModel(
    AuthManager& auth, QObject* hid, QObject* updates, AppErrorPresenter& errors, QObject* parent)
    : QObject(parent)
    , m_auth(auth)
    , m_hid(hid)
    , m_updates(updates)
    , m_errors(errors)
{
    connect(&m_auth, &AuthManager::isAuthenticatedChanged, this, [this] {
        m_openedBeforeSignIn = false;
        Q_EMIT isAuthenticatedChanged();
    });
    for (const char* name : { "requiredVersion", "isDeviceOperationInProgress" })
        new PropertyWatch(
            m_updates, name, [this](const QVariant&) { Q_EMIT layersChanged(); }, this);
    connect(&m_errors, &AppErrorPresenter::messageChanged, this, &ContentViewModel::layersChanged);
    // Whatever pairing changes to, a closed pairing dialog may show again at the next failure.
    new PropertyWatch(
        m_hid, "pairingState",
        [this](const QVariant&) {
            m_isPairingFailedDismissed = false;
            Q_EMIT layersChanged();
        },
        this);
}

bool ContentViewModel::isAuthenticated() const
{
    return m_openedBeforeSignIn || m_auth.isAuthenticated();
}

bool ContentViewModel::isPairingFailed() const
{
    return m_hid && published::hasEnumKey(m_hid->property("pairingState"), "failed");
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
    if (!m_updates || m_updates->property("isDeviceOperationInProgress").toBool())
        return std::nullopt;
    const QString required = m_updates->property("requiredVersion").toString();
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
    if (!m_hid || !m_hid->property("hasDevice").toBool() || !isPairingFailed())
        return;
    QMetaObject::invokeMethod(m_hid, "startPairing");
}

void ContentViewModel::closeError()
{
    m_errors.clear();
}

void ContentViewModel::signIn()
{
    if (isAuthenticated())
        return;
    m_openedBeforeSignIn = true;
    Q_EMIT isAuthenticatedChanged();
}

} // namespace korvel
