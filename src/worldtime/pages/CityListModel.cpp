/*
 * Holds the city rows that a view shows, together with the minute, language and dragged city their
 * texts depend on. update() is the one way in: it stores that context, then either resets the
 * model or moves rows until the order matches. data() works out the texts on request from the
 * stored context, so a new minute reaches the view through dataChanged alone.
 */
#include "worldtime/pages/CityListModel.h"

namespace korvel {

namespace {

QList<QUuid> idsOf(const QList<WorldCity>& cities)
{
    QList<QUuid> ids;
    for (const WorldCity& c : cities)
        ids.append(c.id);
    return ids;
}

} // namespace

void CityListModel::update(
    const QList<WorldCity>& cities, const QDateTime& now, const QString& languageCode, const QString& draggingId)
{
    m_now = now;
    m_language = languageCode;
    m_draggingId = draggingId;
    QList<QUuid> current = idsOf(m_cities);
    const QList<QUuid> wanted = idsOf(cities);
    // Sorted copies compare the ids regardless of order, so a mere reordering passes while an
    // added or removed city forces a reset.
    auto sortedCurrent = current;
    auto sortedWanted = wanted;
    std::sort(sortedCurrent.begin(), sortedCurrent.end());
    std::sort(sortedWanted.begin(), sortedWanted.end());
    if (sortedCurrent != sortedWanted) {
        beginResetModel();
        m_cities = cities;
        endResetModel();
        return;
    }
    // Same cities, maybe in another order: move rows one at a time into place.
    for (int to = 0; to < wanted.size(); ++to) {
        const int from = int(current.indexOf(wanted[to]));
        if (from == to)
            continue;
        // With distinct ids the rows before `to` are already in place, so `from` is greater than
        // `to` and Qt's destination row is simply `to`. Going from A B C to C A B takes one move,
        // 2 to 0.
        beginMoveRows({}, from, from, {}, to);
        m_cities.move(from, to);
        current.move(from, to);
        endMoveRows();
    }
    // The ids match by now, but other fields such as isResolving may differ, so the cities are
    // taken over whole.
    m_cities = cities;
    if (!m_cities.isEmpty())
        Q_EMIT dataChanged(index(0), index(int(m_cities.size()) - 1));
}

int CityListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_cities.size());
}

QVariant CityListModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    const WorldCity& city = m_cities[index.row()];
    switch (role) {
    case cityIdRole:
        return city.id.toString(QUuid::WithoutBraces);
    case localNameRole:
        return city.localName;
    case englishNameRole:
        return city.englishName;
    case offsetLabelRole:
        return city.utcOffsetLabel(m_now);
    case timeTextRole:
        return city.timeText(m_now);
    case dateTextRole:
        return city.dateText(m_now, m_language);
    case isCurrentLocationRole:
        return city.isCurrentLocation;
    case isResolvingRole:
        return city.isResolving;
    case isDraggingRole:
        // The dragged id must be written without braces, as cityIdRole gives it, or no row
        // matches.
        return city.id.toString(QUuid::WithoutBraces) == m_draggingId;
    default:
        return {};
    }
}

QHash<int, QByteArray> CityListModel::roleNames() const
{
    return { { cityIdRole, "cityId" }, { localNameRole, "localName" }, { englishNameRole, "englishName" },
        { offsetLabelRole, "offsetLabel" }, { timeTextRole, "timeText" }, { dateTextRole, "dateText" },
        { isCurrentLocationRole, "isCurrentLocation" }, { isResolvingRole, "isResolving" },
        { isDraggingRole, "isDragging" } };
}

} // namespace korvel
