#pragma once

#include "account/DeviceSyncManager.h"
#include "account/FeedbackDraft.h"
#include "app/session/Session.h"
#include "dashboard/DashboardServices.h"
#include "worldtime/DeviceTimeSender.h"
#include "worldtime/WorldTimeManager.h"

#include <QVariantMap>

#include <memory>

namespace korvel::test {

// The signed-in user's Session for the tests that show the dashboard without the application
// object: made and started over the test's objects as SessionKeeper does at sign-in, before the
// dashboard. Link korvel_app_session.
inline std::unique_ptr<Session> startSession(Session::Services services)
{
    auto session = std::make_unique<Session>(services);
    session->start();
    return session;
}

// MainDashboardView's initial properties: the application's objects, and the session's that the
// window's root view hands it.
inline QVariantMap dashboardViewProperties(DashboardServices* services, const Session& session)
{
    return { { QStringLiteral("services"), QVariant::fromValue(services) },
        { QStringLiteral("worldTimeManager"), QVariant::fromValue(&session.worldTimeManager()) },
        { QStringLiteral("syncManager"), QVariant::fromValue(&session.syncManager()) },
        { QStringLiteral("feedbackDraft"), QVariant::fromValue(&session.feedbackDraft()) } };
}

} // namespace korvel::test
