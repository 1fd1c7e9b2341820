/*
 * Turns update progress and device state into the numbers and strings the views show. The
 * functions keep no state, and fixed texts are looked up under the one context
 * FirmwareDashboardView.
 */
#include "firmware/page/FirmwareViewText.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>

namespace korvel {

double FirmwareViewText::shownFraction(double progress)
{
    return std::min(progress, 1.0);
}

QString FirmwareViewText::percentText(double progress)
{
    // Truncated and not rounded, so 100% appears only from 1 on: 0.996 gives 99%, while 1.3 is
    // capped and gives 100%.
    return QStringLiteral("%1%").arg(static_cast<int>(std::trunc(shownFraction(progress) * 100)));
}

QString FirmwareViewText::progressTitle(const QString& phase)
{
    return phase.isEmpty() ? QCoreApplication::translate("FirmwareDashboardView", "Firmware downloading...") : phase;
}

QString FirmwareViewText::errorHint(bool deviceConnected, bool asksReconnect)
{
    if (!deviceConnected)
        return {};
    return asksReconnect ? QCoreApplication::translate("FirmwareDashboardView", "Please reconnect the device.")
                         : QCoreApplication::translate("FirmwareDashboardView", "Press the device screen to exit");
}

QString FirmwareViewText::appVersionText(const QString& shortVersion, const QString& build)
{
    QString text = QStringLiteral("v") + (shortVersion.isEmpty() ? QStringLiteral("—") : shortVersion);
    if (!build.isEmpty())
        text += QStringLiteral("(%1)").arg(build);
    return text;
}

QString FirmwareViewText::pageText(const char* source)
{
    // A source without a translation comes back unchanged.
    return QCoreApplication::translate("FirmwareDashboardView", source);
}

} // namespace korvel
