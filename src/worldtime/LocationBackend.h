#pragma once

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>

namespace korvel {

// One position of the computer.
struct GeoLocation {
    double latitude = 0; // degrees
    double longitude = 0;
    double horizontalAccuracy = -1; // metres; negative when unknown
    QDateTime timestamp; // when the position was taken

    friend bool operator==(const GeoLocation&, const GeoLocation&) = default;
};

struct LocationError {
    enum class Code { denied, unavailable, timedOut };
    Code code = Code::unavailable;
    QString message; // what the platform said, when it said anything

    static LocationError denied() { return { Code::denied, {} }; }
    static LocationError unavailable(QString message) { return { Code::unavailable, std::move(message) }; }
    static LocationError timedOut() { return { Code::timedOut, {} }; }
    QString description() const;
    friend bool operator==(const LocationError&, const LocationError&) = default;
};

// The computer's location service as the world-time model needs it: whether the application
// may use it, a one-time position, and the way to the system's location settings. Answers come
// as signals on the GUI thread.
class LocationBackend : public QObject {
    Q_OBJECT

public:
    // The authorisation statuses, by their numbers in diagnostics.
    enum Status { notDetermined = 0, restricted = 1, denied = 2, authorized = 3 };

    using QObject::QObject;

    virtual int authorizationStatus() const = 0;
    virtual bool locationServicesEnabled() const = 0;
    // Asks the user (or the system) whether the application may use the location; the answer
    // comes as authorizationChanged.
    virtual void requestAuthorization() = 0;
    // Asks for one position; the answer comes as locationsUpdated or failed.
    virtual void requestLocation() = 0;
    // Opens the system's location settings; false when there is nothing to open.
    virtual bool openLocationSettings() = 0;

Q_SIGNALS:
    void authorizationChanged();
    void locationsUpdated(const QList<korvel::GeoLocation>& locations);
    void failed(const korvel::LocationError& error);
};

} // namespace korvel

Q_DECLARE_METATYPE(korvel::GeoLocation)
Q_DECLARE_METATYPE(korvel::LocationError)
