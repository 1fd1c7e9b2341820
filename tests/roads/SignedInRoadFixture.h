#pragma once

#include "RoadFixture.h"

#include "device/hid/HIDDeviceManager.h"

namespace korvel::test {

// A user with an account, signed in on an earlier run: Korvel starts on the dashboard with the
// device paired.
class SignedInRoadFixture : public RoadFixture {
protected:
    void startSignedIn(AppOptions options = {}, const std::function<void(SimulatedDevice&)>& prepare = {})
    {
        signedInEarlier(QStringLiteral("ann@example.com"), QStringLiteral("ann-secret-1"));
        launch(std::move(options), prepare);
        ASSERT_TRUE(runUntil([&] { return baseView() == u"MainDashboardView"; })) << baseView().toStdString();
        ASSERT_TRUE(runUntil([&] { return app->hidManager().postPairingDone(); }));
    }
};

} // namespace korvel::test
