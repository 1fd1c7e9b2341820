/*
 * Gives each way a Google sign-in can end without a token its translated sentence; only a failed
 * token exchange has a variable part, put in after the lookup so that the catalogue key stays
 * constant.
 */
#include "account/GoogleAuthError.h"

#include <QCoreApplication>

namespace korvel {

QString GoogleAuthError::description() const
{
    switch (code) {
    case Code::tokenExchangeFailed:
        return QCoreApplication::translate("GoogleAuthError", "Token exchange failed: %1").arg(message);
    case Code::listenerFailed:
        return QCoreApplication::translate("GoogleAuthError", "Could not start local sign-in listener.");
    case Code::invalidAuthURL:
        return QCoreApplication::translate("GoogleAuthError", "Could not build Google sign-in URL.");
    case Code::userCancelled:
        return QCoreApplication::translate("GoogleAuthError", "User cancelled Google sign-in.");
    case Code::stateMismatch:
        return QCoreApplication::translate("GoogleAuthError", "Google sign-in response failed validation.");
    case Code::timedOut:
        break;
    }
    // Reached by timedOut through its break, so the function returns a text on every path.
    return QCoreApplication::translate("GoogleAuthError", "Google sign-in timed out.");
}

} // namespace korvel
