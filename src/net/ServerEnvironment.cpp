/*
 * Keeps the choice between staging and production in the settings and announces each write.
 */
#include "net/ServerEnvironment.h"

#include "net/AppNotifications.h"

#include <QSettings>

namespace korvel {

bool isStaging()
{
    const QSettings settings;
    return settings.value(QLatin1StringView(serverEnvironmentKey)).toString() == QLatin1StringView("staging");
}

void setServerEnvironment(bool staging)
{
    {
        // The inner scope ends this object before the notification, whose receivers may read the
        // key at once.
        QSettings settings;
        settings.setValue(QLatin1StringView(serverEnvironmentKey),
            staging ? QStringLiteral("staging") : QStringLiteral("production"));
    }
    AppNotifications::postServerEnvironmentDidChange();
}

} // namespace korvel
