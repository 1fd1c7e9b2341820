/*
 * Bridges a signal-driven location backend to coroutines. currentLocation settles the
 * authorisation first and the position second; at each stage it puts a ReplySlot in a list and
 * suspends, and the entry that opens the list also starts the timer and asks the backend. Backend
 * signals, timers and the destructor all end in the two resume functions, which stop the timer,
 * empty the list and answer its slots. Each stage has its own list and timer, so an answer to one
 * never ends the other.
 */
#include "worldtime/CurrentLocationProvider.h"

#include "core/Log.h"
#include "worldtime/LocationLog.h"

#include <cmath>

namespace korvel {

namespace {

// Positions are written to the log at city precision only.
QString rounded(double degrees)
{
    // 48.8566 becomes "48.9"; a tenth of a degree of latitude is about 11 km.
    return QString::number(std::round(degrees * 10) / 10, 'f', 1);
}

} // namespace

QString LocationError::description() const
{
    switch (code) {
    case Code::denied:
        return QStringLiteral("location access denied");
    case Code::timedOut:
        // The text is fixed and must be changed together with answerTimeout.
        return QStringLiteral("no location within 30 s");
    case Code::unavailable:
        break;
    }
    return message.isEmpty() ? QStringLiteral("location unavailable") : message;
}

CurrentLocationProvider::CurrentLocationProvider(LocationBackend* backend, QObject* parent)
    : QObject(parent)
    , m_backend(backend)
{
    if (!backend)
        return;
    // Each answer is taken up on a later turn of the GUI thread, never inside the backend's call.
    connect(backend, &LocationBackend::authorizationChanged, this, &CurrentLocationProvider::authorizationDidChange,
        Qt::QueuedConnection);
    connect(backend, &LocationBackend::locationsUpdated, this, &CurrentLocationProvider::locationsDidUpdate,
        Qt::QueuedConnection);
    connect(backend, &LocationBackend::failed, this, &CurrentLocationProvider::didFail, Qt::QueuedConnection);
}

CurrentLocationProvider::~CurrentLocationProvider()
{
    // The timers' callbacks hold a bare this, so they must be cancelled before the object goes.
    Clock::instance().cancel(m_authTimer);
    Clock::instance().cancel(m_locationTimer);
    // Suspended callers get an answer instead of waiting for ever. With denied, a caller at the
    // authorisation stage returns without touching the provider's members again.
    resumeAuthWaiters(LocationBackend::denied);
    resumeLocationWaiters(std::unexpected(LocationError::unavailable(QStringLiteral("location provider closed"))));
}

int CurrentLocationProvider::authorizationStatus() const
{
    // Without a backend, or after it was destroyed, a new currentLocation call gets restricted
    // here and ends as denied without asking.
    return m_backend ? m_backend->authorizationStatus() : LocationBackend::restricted;
}

bool CurrentLocationProvider::openLocationSettings()
{
    return m_backend && m_backend->openLocationSettings();
}

QCoro::Task<CurrentLocationProvider::Result> CurrentLocationProvider::currentLocation()
{
    // The provider may be destroyed while the coroutine is suspended; self shows that afterwards.
    QPointer<CurrentLocationProvider> self(this);
    int status = authorizationStatus();
    const bool enabled = m_backend && m_backend->locationServicesEnabled();
    qCInfo(lcLocation).noquote() << QStringLiteral("initial authorizationStatus=%1 locationServicesEnabled=%2")
                                        .arg(status)
                                        .arg(log::boolText(enabled));
    if (status == LocationBackend::notDetermined) {
        // Armed and listed before the backend is asked, so that no answer can come too early for
        // the slot. The list and the coroutine share its ownership.
        auto waiter = std::make_shared<ReplySlot<int>>();
        auto ticket = waiter->arm();
        m_authWaiters.append(waiter);
        // A size of 1 means this call opened the batch. Answering empties the list, so the next
        // call after that asks anew.
        if (m_authWaiters.size() == 1) {
            m_authTimer = Clock::instance().callAfter(answerTimeout, [this] {
                m_authTimer = 0;
                qCInfo(lcLocation).noquote() << "no answer to the location question — counted as denied";
                resumeAuthWaiters(LocationBackend::denied);
            });
            m_backend->requestAuthorization();
        }
        status = co_await ticket;
        qCInfo(lcLocation).noquote() << QStringLiteral("authorizationStatus after request=%1").arg(status);
    }
    // Every status other than authorized, restricted included, is reported to the caller as
    // denied.
    if (status != LocationBackend::authorized || !self) {
        qCInfo(lcLocation).noquote() << QStringLiteral("not authorized (status=%1) — throwing").arg(status);
        co_return std::unexpected(LocationError::denied());
    }

    auto waiter = std::make_shared<ReplySlot<Result>>();
    auto ticket = waiter->arm();
    m_locationWaiters.append(waiter);
    // When one authorisation answer frees two callers, the first makes the size 1 and sends the
    // request; the second, while that is open, makes it 2 and only waits.
    if (m_locationWaiters.size() == 1) {
        m_locationTimer = Clock::instance().callAfter(answerTimeout, [this] {
            m_locationTimer = 0;
            resumeLocationWaiters(std::unexpected(LocationError::timedOut()));
        });
        m_backend->requestLocation();
    }
    // Nothing after this touches a member, so the provider may be gone by then.
    Result result = co_await ticket;
    if (!result)
        qCWarning(lcLocation).noquote()
            << QStringLiteral("requestLocation failed: %1").arg(result.error().description());
    co_return result;
}

void CurrentLocationProvider::authorizationDidChange()
{
    const int status = authorizationStatus();
    // A report of notDetermined is no answer: the waiters stay until a real one or the timer.
    if (status != LocationBackend::notDetermined)
        resumeAuthWaiters(status);
    if (onAuthorizationChange)
        onAuthorizationChange(status);
}

void CurrentLocationProvider::locationsDidUpdate(const QList<GeoLocation>& locations)
{
    // An empty update leaves the waiters waiting for the next one or for the time-out.
    if (locations.isEmpty())
        return;
    const GeoLocation& location = locations.front();
    // Milliseconds to seconds, so 2500 logs as 2.5; a location without a valid timestamp logs 0.0.
    const double age
        = location.timestamp.isValid() ? double(location.timestamp.msecsTo(Clock::instance().wallNow())) / 1000 : 0.0;
    qCInfo(lcLocation).noquote() << QStringLiteral("resolved lat=%1 lon=%2 horizontalAccuracy=%3m age=%4s")
                                        .arg(rounded(location.latitude), rounded(location.longitude))
                                        .arg(location.horizontalAccuracy, 0, 'f', 0)
                                        .arg(age, 0, 'f', 1);
    resumeLocationWaiters(location);
}

void CurrentLocationProvider::didFail(const LocationError& error)
{
    qCWarning(lcLocation).noquote() << QStringLiteral("didFailWithError: %1").arg(error.description());
    resumeLocationWaiters(std::unexpected(error));
}

void CurrentLocationProvider::resumeAuthWaiters(int status)
{
    Clock::instance().cancel(m_authTimer);
    m_authTimer = 0;
    // The list is emptied before anyone is answered, because a resumed caller may call
    // currentLocation again and must open a new batch, not join the one being walked.
    const auto waiters = std::exchange(m_authWaiters, {});
    for (const auto& waiter : waiters)
        waiter->resolve(status);
}

void CurrentLocationProvider::resumeLocationWaiters(const Result& result)
{
    Clock::instance().cancel(m_locationTimer);
    m_locationTimer = 0;
    // An answer that comes after the time-out finds this list empty, or serves the batch opened
    // since.
    const auto waiters = std::exchange(m_locationWaiters, {});
    for (const auto& waiter : waiters)
        waiter->resolve(result);
}

} // namespace korvel
