#pragma once

#include "worldtime/WorldCity.h"

#include <QAbstractListModel>
#include <QDateTime>

namespace korvel {

// The rows of the city area: each saved city with its texts at the page's minute. A list that
// only changed order is moved row by row, so that the row being dragged keeps its delegate.
class CityListModel : public QAbstractListModel {
    Q_OBJECT

public:
    enum Role {
        cityIdRole = Qt::UserRole + 1,
        localNameRole,
        englishNameRole,
        offsetLabelRole,
        timeTextRole,
        dateTextRole,
        isCurrentLocationRole,
        isResolvingRole,
        isDraggingRole,
    };

    using QAbstractListModel::QAbstractListModel;

    void update(
        const QList<WorldCity>& cities, const QDateTime& now, const QString& languageCode, const QString& draggingId);
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    QList<WorldCity> m_cities;
    QDateTime m_now;
    QString m_language;
    QString m_draggingId;
};

} // namespace korvel
