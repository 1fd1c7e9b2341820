#pragma once

#include "support/PrivateBus.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QObject>
#include <QThread>

#include <atomic>

namespace korvel::test {

// How the fake GeoClue answers a client's Start.
enum class GeoClueAnswer {
    fix, // starts and reports one location
    refuse, // refuses to start, as GeoClue does when its agent or policy says no
    silent, // starts and never reports a location
};

// A location as GeoClue 2 publishes it: an object with read-only properties.
class GeoClueFakeLocation : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.GeoClue2.Location")
    Q_PROPERTY(double Latitude MEMBER latitude)
    Q_PROPERTY(double Longitude MEMBER longitude)
    Q_PROPERTY(double Accuracy MEMBER accuracy)
    Q_PROPERTY(double Altitude MEMBER altitude)
    Q_PROPERTY(double Speed MEMBER speed)
    Q_PROPERTY(double Heading MEMBER heading)
    Q_PROPERTY(QString Description MEMBER description)
public:
    double latitude = 0;
    double longitude = 0;
    double accuracy = 0;
    double altitude = -1.7976931348623157e308; // GeoClue's "unknown"
    double speed = -1;
    double heading = -1;
    QString description;
};

// GeoClue 2's client object: the application configures it, starts it and waits for
// LocationUpdated.
class GeoClueFakeClient : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.GeoClue2.Client")
    Q_PROPERTY(QDBusObjectPath Location READ location)
    Q_PROPERTY(uint DistanceThreshold MEMBER distanceThreshold)
    Q_PROPERTY(uint TimeThreshold MEMBER timeThreshold)
    Q_PROPERTY(QString DesktopId MEMBER desktopId)
    Q_PROPERTY(uint RequestedAccuracyLevel MEMBER accuracyLevel)
    Q_PROPERTY(bool Active MEMBER active)
public:
    explicit GeoClueFakeClient(GeoClueAnswer answer)
        : m_answer(answer)
    {
    }

    static QString path() { return QStringLiteral("/org/freedesktop/GeoClue2/Client/1"); }
    static QString locationPath() { return QStringLiteral("/org/freedesktop/GeoClue2/Client/1/Location/1"); }

    QDBusObjectPath location() const { return QDBusObjectPath(m_reported ? locationPath() : QStringLiteral("/")); }

    uint distanceThreshold = 0;
    uint timeThreshold = 0;
    QString desktopId;
    uint accuracyLevel = 0;
    bool active = false;
    std::atomic<int> starts = 0;

public Q_SLOTS:
    void Start()
    {
        ++starts;
        if (m_answer == GeoClueAnswer::refuse) {
            sendErrorReply(QDBusError::AccessDenied, QStringLiteral("Geolocation disabled for UID"));
            return;
        }
        active = true;
        if (m_answer == GeoClueAnswer::fix) {
            // After the reply to Start, as GeoClue reports once it has a position.
            QMetaObject::invokeMethod(this, &GeoClueFakeClient::report, Qt::QueuedConnection);
        }
    }
    void Stop() { active = false; }

Q_SIGNALS:
    void LocationUpdated(const QDBusObjectPath& oldLocation, const QDBusObjectPath& newLocation);

private:
    void report()
    {
        m_reported = true;
        Q_EMIT LocationUpdated(QDBusObjectPath(QStringLiteral("/")), QDBusObjectPath(locationPath()));
    }

    GeoClueAnswer m_answer;
    bool m_reported = false;
};

class GeoClueFakeManager : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.GeoClue2.Manager")
public:
public Q_SLOTS:
    QDBusObjectPath GetClient() { return QDBusObjectPath(GeoClueFakeClient::path()); }
    QDBusObjectPath CreateClient() { return GetClient(); }
};

// GeoClue 2 on a private bus under its real name and paths, with one client and one location. It
// answers on a thread of its own: Qt's GeoClue plugin sets the client's properties with blocking
// calls from the GUI thread.
class GeoClueFakeService {
public:
    GeoClueFakeService(PrivateBus& bus, GeoClueAnswer answer, double latitude, double longitude, double accuracy)
        : m_client(new GeoClueFakeClient(answer))
    {
        if (!bus.isUp())
            return;
        m_location->latitude = latitude;
        m_location->longitude = longitude;
        m_location->accuracy = accuracy;
        // A connection of its own per service, so that the name goes with the service.
        static int made = 0;
        m_service = bus.connect(QStringLiteral("fake-geoclue-%1").arg(++made));
        const auto exported = QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals
            | QDBusConnection::ExportAllProperties;
        m_up = m_service.registerService(QStringLiteral("org.freedesktop.GeoClue2"))
            && m_service.registerObject(QStringLiteral("/org/freedesktop/GeoClue2/Manager"), m_manager, exported)
            && m_service.registerObject(GeoClueFakeClient::path(), m_client, exported)
            && m_service.registerObject(GeoClueFakeClient::locationPath(), m_location, exported);
        // Registered first: the signal relay D-Bus makes for each object is its child and moves with it.
        for (QObject* object :
            { static_cast<QObject*>(m_manager), static_cast<QObject*>(m_client), static_cast<QObject*>(m_location) })
            object->moveToThread(&m_thread);
        m_thread.start();
    }
    ~GeoClueFakeService()
    {
        m_service.unregisterObject(GeoClueFakeClient::locationPath());
        m_service.unregisterObject(GeoClueFakeClient::path());
        m_service.unregisterObject(QStringLiteral("/org/freedesktop/GeoClue2/Manager"));
        m_service.unregisterService(QStringLiteral("org.freedesktop.GeoClue2"));
        // Deleted in their own thread, which deletes what is left for it as it ends.
        m_location->deleteLater();
        m_client->deleteLater();
        m_manager->deleteLater();
        m_thread.quit();
        m_thread.wait();
    }
    GeoClueFakeService(const GeoClueFakeService&) = delete;
    GeoClueFakeService& operator=(const GeoClueFakeService&) = delete;

    bool isUp() const { return m_up; }
    int starts() const { return m_client->starts; } // while the service lives

private:
    QDBusConnection m_service { QString() };
    QThread m_thread;
    GeoClueFakeManager* m_manager = new GeoClueFakeManager;
    GeoClueFakeClient* m_client;
    GeoClueFakeLocation* m_location = new GeoClueFakeLocation;
    bool m_up = false;
};

} // namespace korvel::test
