#pragma once

#include "app/session/Session.h"

#include <QObject>

#include <memory>

namespace korvel {

class AuthManager;

// Keeps the signed-in user's Session: starts one whenever a user is signed in (at once for the
// session a previous run stored) and ends it, with its objects, at sign-out.
//
// The window's root view hears of each change through sessionChanged: after a sign-in the session
// is up before it is told, so the dashboard is made with its objects; at sign-out it is told while
// the ended session still exists, so the dashboard lets go of the objects before they go.
class SessionKeeper : public QObject {
    Q_OBJECT

public:
    SessionKeeper(AuthManager& auth, Session::Services services, QObject* parent = nullptr);
    ~SessionKeeper() override;

    // The signed-in user's session; none while signed out.
    Session* session() const { return m_session.get(); }

Q_SIGNALS:
    void sessionChanged();

private:
    void followSignIn();

    AuthManager& m_auth;
    Session::Services m_services;
    std::unique_ptr<Session> m_session;
};

} // namespace korvel
