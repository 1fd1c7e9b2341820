#pragma once

#include "worldtime/LocationBackend.h"

namespace korvel::test {

// A location service that answers only when the test says so.
class FakeLocationBackend final : public LocationBackend {
public:
    int authorizationStatus() const override { return status; }
    bool locationServicesEnabled() const override { return true; }
    void requestAuthorization() override { ++questions; }
    void requestLocation() override { ++requests; }
    bool openLocationSettings() override { return false; }

    void answerQuestion(int newStatus)
    {
        status = newStatus;
        Q_EMIT authorizationChanged();
    }

    int status = notDetermined;
    int questions = 0;
    int requests = 0;
};

} // namespace korvel::test
