#include "worldtime/WorldTimeManager.h"

namespace korvel {

WorldTimeManager::WorldTimeManager(QObject* parent)
    : QObject(parent)
{
}

void WorldTimeManager::setCities(QList<WorldCity> cities)
{
    if (cities == m_cities)
        return;
    m_cities = std::move(cities);
    Q_EMIT citiesChanged();
}

QCoro::Task<std::optional<QString>> WorldTimeManager::computerCity(Nanos)
{
    co_return m_computerCity;
}

} // namespace korvel
