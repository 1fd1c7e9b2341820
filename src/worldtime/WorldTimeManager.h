#pragma once

#include "core/Clock.h"
#include "worldtime/WorldCity.h"

#include <QCoro/QCoroTask>
#include <QObject>

#include <optional>

namespace korvel {

// The saved world-time cities in display order. Until the world-time page is built this stands
// in for it: it starts with no cities, saves nothing, and never finds the computer's city.
class WorldTimeManager : public QObject {
    Q_OBJECT
    Q_PROPERTY(int cityCount READ cityCount NOTIFY citiesChanged)

public:
    explicit WorldTimeManager(QObject* parent = nullptr);

    const QList<WorldCity>& cities() const { return m_cities; }
    int cityCount() const { return int(m_cities.size()); }
    // Replaces the list (the page's add, remove and reorder end here).
    void setCities(QList<WorldCity> cities);

    // The English name of the computer's current city, asked within timeout; the name found
    // earlier when nothing new arrives, none when there never was one. Never fails.
    QCoro::Task<std::optional<QString>> computerCity(Nanos timeout);

Q_SIGNALS:
    void citiesChanged();

private:
    QList<WorldCity> m_cities;
    std::optional<QString> m_computerCity;
};

} // namespace korvel
