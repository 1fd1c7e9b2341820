#include "platform/linux/QtPositioningLocationBackend.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QGeoPositionInfoSource>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

namespace korvel {

namespace {

const QString geoClueService = QStringLiteral("org.freedesktop.GeoClue2");

bool geoClueAvailable()
{
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected() || !bus.interface())
        return false;
    if (bus.interface()->isServiceRegistered(geoClueService).value())
        return true;
    const QDBusReply<QStringList> activatable = bus.interface()->call(QStringLiteral("ListActivatableNames"));
    return activatable.isValid() && activatable.value().contains(geoClueService);
}

GeoLocation toLocation(const QGeoPositionInfo& info)
{
    GeoLocation location;
    location.latitude = info.coordinate().latitude();
    location.longitude = info.coordinate().longitude();
    if (info.hasAttribute(QGeoPositionInfo::HorizontalAccuracy))
        location.horizontalAccuracy = info.attribute(QGeoPositionInfo::HorizontalAccuracy);
    location.timestamp = info.timestamp();
    return location;
}

} // namespace

QtPositioningLocationBackend::QtPositioningLocationBackend(QObject* parent)
    : LocationBackend(parent)
{
    if (geoClueAvailable())
        m_source = makeSource();
    m_enabled = m_source != nullptr;
    if (!m_enabled)
        m_status = restricted;
}

// Qt's GeoClue source cannot be asked again once a request has ended: ending it sends GeoClue a
// Stop whose answer drops the client, and a Start sent meanwhile finds no client when its own answer
// comes and crashes the program. So each request has a source of its own, retired when its request
// ends; a retired source's pending answers go with it.
QGeoPositionInfoSource* QtPositioningLocationBackend::makeSource()
{
    QGeoPositionInfoSource* source = QGeoPositionInfoSource::createDefaultSource(this);
    if (!source)
        return nullptr;
    connect(source, &QGeoPositionInfoSource::positionUpdated, this, [this](const QGeoPositionInfo& info) {
        if (!info.isValid() || !info.coordinate().isValid())
            return;
        retireSource();
        setStatus(authorized);
        if (m_wantsLocation) {
            m_wantsLocation = false;
            Q_EMIT locationsUpdated({ toLocation(info) });
        } else {
            m_unclaimedFix = toLocation(info);
        }
    });
    connect(source, &QGeoPositionInfoSource::errorOccurred, this, [this](QGeoPositionInfoSource::Error error) {
        retireSource();
        if (error == QGeoPositionInfoSource::AccessError)
            setStatus(denied);
        if (m_wantsLocation) {
            m_wantsLocation = false;
            Q_EMIT failed(error == QGeoPositionInfoSource::AccessError
                    ? LocationError::denied()
                    : LocationError::unavailable(QStringLiteral("positioning error %1").arg(int(error))));
        }
    });
    return source;
}

void QtPositioningLocationBackend::retireSource()
{
    if (!m_source)
        return;
    // Called from the source's own signal: it goes once that signal has returned.
    m_source->disconnect(this);
    m_source->deleteLater();
    m_source = nullptr;
}

void QtPositioningLocationBackend::startRequest()
{
    if (!m_source)
        m_source = makeSource();
    if (m_source)
        m_source->requestUpdate(requestTimeoutMs);
}

void QtPositioningLocationBackend::setStatus(int status)
{
    if (m_status == status)
        return;
    m_status = status;
    Q_EMIT authorizationChanged();
}

void QtPositioningLocationBackend::requestAuthorization()
{
    if (m_enabled)
        startRequest();
}

void QtPositioningLocationBackend::requestLocation()
{
    if (!m_enabled)
        return;
    if (m_unclaimedFix) {
        const GeoLocation fix = *std::exchange(m_unclaimedFix, std::nullopt);
        QTimer::singleShot(0, this, [this, fix] { Q_EMIT locationsUpdated({ fix }); });
        return;
    }
    m_wantsLocation = true;
    startRequest();
}

bool QtPositioningLocationBackend::openLocationSettings()
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("gnome-control-center"));
    return !program.isEmpty() && QProcess::startDetached(program, { QStringLiteral("location") });
}

} // namespace korvel
