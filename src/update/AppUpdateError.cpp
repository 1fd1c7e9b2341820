#include "update/AppUpdateError.h"

namespace korvel {

AppUpdateError AppUpdateError::serverRefused(int status, const std::optional<QString>& detail)
{
    return { Code::serverRefused, detail.value_or(QStringLiteral("Could not check for updates (%1).").arg(status)) };
}

QString AppUpdateError::description() const
{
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
        break;
    }
    return message;
}

} // namespace korvel
