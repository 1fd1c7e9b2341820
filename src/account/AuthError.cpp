#include "account/AuthError.h"

#include <QCoreApplication>

namespace korvel {

QString AuthError::description() const
{
    switch (code) {
    case Code::missingToken:
        // Shown as written: it names an internal failure, not something the user can act on.
        return QStringLiteral("Failed to obtain authentication token.");
    case Code::incorrectCurrentPassword:
        break;
    }
    return QCoreApplication::translate("AuthError", "Incorrect current password.");
}

} // namespace korvel
