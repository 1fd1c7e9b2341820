#pragma once

#include "dashboard/DashboardEnvironment.h"
#include "dashboard/MainDashboardModel.h"

#include <QtQml/qqml.h>

namespace korvel {

// The dashboard's state objects as QML knows them (import Korvel.DashboardTypes). They sit in a
// module of their own, below the pages: the Media and Device pages declare them as typed required
// properties, and the dashboard's views, which import those pages, make and hand them in.
struct DashboardEnvironmentForeign {
    Q_GADGET
    QML_FOREIGN(korvel::DashboardEnvironment)
    QML_NAMED_ELEMENT(DashboardEnvironment)
    QML_UNCREATABLE("Handed in by the main window.")
};

struct MainDashboardModelForeign {
    Q_GADGET
    QML_FOREIGN(korvel::MainDashboardModel)
    QML_NAMED_ELEMENT(MainDashboardModel)
};

} // namespace korvel
