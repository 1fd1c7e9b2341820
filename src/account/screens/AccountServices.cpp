/*
 * Binds four account objects by reference without owning them, so they must outlive this object.
 */
#include "account/screens/AccountServices.h"

namespace korvel {

AccountServices::AccountServices(
    AuthManager& auth, AuthAPIClient& client, GoogleAuthManager& google, AppleWebSignInManager& apple, QObject* parent)
    : QObject(parent)
    , m_auth(auth)
    , m_client(client)
    , m_google(google)
    , m_apple(apple)
{
}

} // namespace korvel
