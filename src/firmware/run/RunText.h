#pragma once

#include <QCoreApplication>
#include <QString>

namespace korvel {

// A text of the Device page's update and recovery in the language shown, from the page's table.
inline QString runText(const char* source)
{
    return QCoreApplication::translate("FirmwareDashboardView", source);
}

} // namespace korvel
