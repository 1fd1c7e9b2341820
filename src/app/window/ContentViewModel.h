#pragma once

#include "account/screens/AccountServices.h"
#include "dashboard/DashboardServices.h"
#include "device/hid/HIDLinkState.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace korvel {

class AppErrorPresenter;
class AppUpdateManager;
class AuthManager;
class Session;
class SessionKeeper;

// What the root view shows: the dashboard or the sign-in screen, and above them, from bottom to
// top, the pairing-failed dialog, the error dialog and the forced-update screen. The view draws
// the layers these properties ask for and calls the actions of their buttons.
class ContentViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by the main window.")
    Q_PROPERTY(bool isAuthenticated READ isAuthenticated NOTIFY isAuthenticatedChanged)
    // While the stored session is being read at start: the sign-in screen shows, with a progress
    // indicator, and is usable; the dashboard follows when the keyring answers with a session.
    Q_PROPERTY(bool isRestoringSession READ isRestoringSession NOTIFY isRestoringSessionChanged)
    Q_PROPERTY(bool showsPairingFailed READ showsPairingFailed NOTIFY layersChanged)
    Q_PROPERTY(bool showsError READ showsError NOTIFY layersChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY layersChanged)
    Q_PROPERTY(bool showsForceUpdate READ showsForceUpdate NOTIFY layersChanged)
    Q_PROPERTY(QString forceUpdateVersion READ forceUpdateVersionText NOTIFY layersChanged)
    Q_PROPERTY(bool isPairingFailedDismissed READ isPairingFailedDismissed NOTIFY layersChanged)
    // The application's objects the dashboard works with (null in views shown without them).
    Q_PROPERTY(korvel::DashboardServices* dashboardServices READ dashboardServices CONSTANT)
    // What the sign-in screen works with (null in views shown without it).
    Q_PROPERTY(korvel::AccountServices* accountServices READ accountServices CONSTANT)
    // The signed-in user's session, whose objects the dashboard hands its pages (null while signed
    // out, and in views shown without sessions).
    Q_MOC_INCLUDE("app/session/Session.h")
    Q_PROPERTY(korvel::Session* session READ session NOTIFY sessionChanged)

public:
    // hid is the HID link; updates is the application's update manager, whose required version
    // (empty while none is required) puts up the forced-update screen. None of the arguments is
    // owned.
    ContentViewModel(AuthManager& auth, HIDLinkState* hid, AppUpdateManager* updates, AppErrorPresenter& errors,
        QObject* parent = nullptr);

    // The dashboard while a session is stored (with sessions: while one is up), else the sign-in
    // screen.
    bool isAuthenticated() const;
    bool isRestoringSession() const;
    bool showsPairingFailed() const;
    bool showsError() const;
    QString errorMessage() const;
    // None while a device operation runs; otherwise the required version, if any.
    std::optional<QString> forceUpdateVersion() const;
    bool showsForceUpdate() const { return forceUpdateVersion().has_value(); }
    QString forceUpdateVersionText() const { return forceUpdateVersion().value_or(QString()); }
    bool isPairingFailedDismissed() const { return m_isPairingFailedDismissed; }
    DashboardServices* dashboardServices() const { return m_dashboardServices; }
    // Set once, before the view is created.
    void setDashboardServices(DashboardServices* services) { m_dashboardServices = services; }
    AccountServices* accountServices() const { return m_accountServices; }
    // Set once, before the view is created.
    void setAccountServices(AccountServices* services) { m_accountServices = services; }
    Session* session() const;
    // Set once, before the view is created. The dashboard then follows the session instead of the
    // sign-in: it is made once a session's objects exist and lets go of them before they end.
    void setSessions(SessionKeeper* sessions);

    // "Close" of the pairing-failed dialog.
    Q_INVOKABLE void closePairingFailed();
    // "Retry": pairs again when a device is attached and pairing is still failed; the dialog goes
    // away because pairing leaves the failed state.
    Q_INVOKABLE void retryPairing();
    // "OK" of the error dialog: clears the presenter's message.
    Q_INVOKABLE void closeError();

Q_SIGNALS:
    void isAuthenticatedChanged();
    void isRestoringSessionChanged();
    void layersChanged();
    void sessionChanged();

private:
    bool isPairingFailed() const;

    AuthManager& m_auth;
    QPointer<HIDLinkState> m_hid;
    QPointer<AppUpdateManager> m_updates;
    AppErrorPresenter& m_errors;
    HIDLinkState::PairingState m_pairingState = HIDLinkState::PairingState::idle;
    bool m_isPairingFailedDismissed = false;
    DashboardServices* m_dashboardServices = nullptr;
    AccountServices* m_accountServices = nullptr;
    SessionKeeper* m_sessions = nullptr;
};

} // namespace korvel
