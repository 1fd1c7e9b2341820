#pragma once

#include "core/Clock.h"
#include "core/ReplySlot.h"
#include "worldtime/LocationBackend.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>

#include <expected>
#include <functional>
#include <memory>

namespace korvel {

// The computer's location as one asynchronous call, with the authorisation question built in.
// Callers that arrive while a question or a request is open join it and get the same answer;
// only the first caller of a batch causes a question or a request. Every question and request
// ends within 30 s of the clock: an unanswered question counts as denied, an unanswered request
// as a failure, so that no caller waits for ever when the location service or its agent is
// missing.
class CurrentLocationProvider : public QObject {
    Q_OBJECT

public:
    using Result = std::expected<GeoLocation, LocationError>;

    static constexpr Millis answerTimeout { 30000 };

    // backend is not owned; without one the location is never available.
    explicit CurrentLocationProvider(LocationBackend* backend, QObject* parent = nullptr);
    ~CurrentLocationProvider() override;

    int authorizationStatus() const;
    // Opens the system's location settings when there are any.
    bool openLocationSettings();

    // One position of the computer, or why there is none.
    QCoro::Task<Result> currentLocation();

    // Called with every authorisation status the backend reports, 0 included.
    std::function<void(int)> onAuthorizationChange;

private:
    void authorizationDidChange();
    void locationsDidUpdate(const QList<GeoLocation>& locations);
    void didFail(const LocationError& error);
    void resumeAuthWaiters(int status);
    void resumeLocationWaiters(const Result& result);

    QPointer<LocationBackend> m_backend;
    QList<std::shared_ptr<ReplySlot<int>>> m_authWaiters;
    QList<std::shared_ptr<ReplySlot<Result>>> m_locationWaiters;
    Clock::TimerId m_authTimer = 0;
    Clock::TimerId m_locationTimer = 0;
};

} // namespace korvel
