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
        m_source = QGeoPositionInfoSource::createDefaultSource(this);
    if (!m_source) {
        m_status = restricted;
        return;
    }
    connect(m_source, &QGeoPositionInfoSource::positionUpdated, this, [this](const QGeoPositionInfo& info) {
        if (!info.isValid() || !info.coordinate().isValid())
            return;
        setStatus(authorized);
        if (m_wantsLocation) {
            m_wantsLocation = false;
            Q_EMIT locationsUpdated({ toLocation(info) });
        } else {
            m_unclaimedFix = toLocation(info);
        }
    });
    connect(m_source, &QGeoPositionInfoSource::errorOccurred, this, [this](QGeoPositionInfoSource::Error error) {
        if (error == QGeoPositionInfoSource::AccessError)
            setStatus(denied);
        if (m_wantsLocation) {
            m_wantsLocation = false;
            Q_EMIT failed(error == QGeoPositionInfoSource::AccessError
                    ? LocationError::denied()
                    : LocationError::unavailable(QStringLiteral("positioning error %1").arg(int(error))));
        }
    });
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
    if (m_source)
        m_source->requestUpdate(requestTimeoutMs);
}

void QtPositioningLocationBackend::requestLocation()
{
    if (!m_source)
        return;
    if (m_unclaimedFix) {
        const GeoLocation fix = *std::exchange(m_unclaimedFix, std::nullopt);
        QTimer::singleShot(0, this, [this, fix] { Q_EMIT locationsUpdated({ fix }); });
        return;
    }
    m_wantsLocation = true;
    m_source->requestUpdate(requestTimeoutMs);
}

bool QtPositioningLocationBackend::openLocationSettings()
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("gnome-control-center"));
    return !program.isEmpty() && QProcess::startDetached(program, { QStringLiteral("location") });
}

} // namespace korvel
