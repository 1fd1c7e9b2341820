#pragma once

#include "worldtime/SearchSuggestion.h"

#include <QAbstractListModel>

namespace korvel {

// The rows of the suggestion panel: title and subtitle of each suggestion, in order.
class SuggestionListModel : public QAbstractListModel {
    Q_OBJECT

public:
    enum Role { titleRole = Qt::UserRole + 1, subtitleRole };

    using QAbstractListModel::QAbstractListModel;

    void setSuggestions(const QList<SearchSuggestion>& suggestions);
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    QList<SearchSuggestion> m_suggestions;
};

} // namespace korvel
