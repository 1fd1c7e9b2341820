/*
 * Builds the update failures whose text needs a value or a translation, and turns a failure into
 * the words to show. The functions here fill `message` when the failure is made; description()
 * prefers that text and falls back to a fixed sentence for codes made without one.
 */
#include "update/AppUpdateError.h"

#include "net/ServerMessage.h"

#include <QCoreApplication>

namespace korvel {

AppUpdateError AppUpdateError::serverRefused(int status, const std::optional<QString>& detail)
{
    // A detail that is present is used even when it is empty. Only a missing one gives the status
    // text: 503 reads "Could not check for updates (503)."
    return { Code::serverRefused,
        detail ? readableServerText(*detail) : QStringLiteral("Could not check for updates (%1).").arg(status) };
}

AppUpdateError AppUpdateError::notNewer(const QString& offered, const QString& running)
{
    // Both values go in with one arg() call, so a "%2" inside `offered` is not taken for the
    // second placeholder.
    return { Code::notNewer,
        QCoreApplication::translate("AppUpdateError", "The update (version %1) is not newer than this version (%2).")
            .arg(offered, running) };
}

AppUpdateError AppUpdateError::otherProduct()
{
    return { Code::otherProduct,
        QCoreApplication::translate("AppUpdateError", "The update is made for another product or system.") };
}

AppUpdateError AppUpdateError::unusableManifest()
{
    return { Code::unusableManifest,
        QCoreApplication::translate("AppUpdateError", "The update's list of files cannot be installed.") };
}

QString AppUpdateError::description() const
{
    // serverRefused returns its message even when that is empty, so no other sentence stands in
    // for it.
    if (code == Code::serverRefused || !message.isEmpty())
        return message;
    switch (code) {
    case Code::systemFailure:
        break;
    case Code::extractFailed:
        return QStringLiteral("Failed to extract update zip");
    case Code::noApplicationFound:
        return QStringLiteral("No application found in update zip");
    case Code::signerMismatch:
        return QStringLiteral("The update is not signed by the same developer as this application.");
    case Code::authorizationFailed:
        return QStringLiteral("Administrator authorization was required but not granted.");
    case Code::invalidUpdateAddress:
        return QStringLiteral("Could not check for updates: invalid update URL.");
    case Code::noResponse:
        return QStringLiteral("Could not check for updates: no response from server.");
    case Code::serverRefused:
    case Code::notNewer:
    case Code::otherProduct:
    case Code::unusableManifest:
        break;
    }
    return message;
}

} // namespace korvel
