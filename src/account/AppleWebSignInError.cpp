/*
 * Builds the error's text from a translated sentence, the type's name and the case number, such as
 * 2 for timedOut.
 */
#include "account/AppleWebSignInError.h"

#include <QCoreApplication>

namespace korvel {

QString AppleWebSignInError::description() const
{
    return QCoreApplication::translate("AppleWebSignInError", "The operation couldn’t be completed. (%1 error %2.)")
        .arg(QStringLiteral("AppleWebSignInError"))
        .arg(number());
}

} // namespace korvel
