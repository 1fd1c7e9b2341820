/*
 * Gives a view a flat copy of the suggestions, replaced whole inside a model reset, so that old
 * rows are dropped and title and subtitle are read afresh through data().
 */
#include "worldtime/pages/SuggestionListModel.h"

namespace korvel {

void SuggestionListModel::setSuggestions(const QList<SearchSuggestion>& suggestions)
{
    beginResetModel();
    m_suggestions = suggestions;
    endResetModel();
}

int SuggestionListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_suggestions.size());
}

QVariant SuggestionListModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    const SearchSuggestion& s = m_suggestions[index.row()];
    // Any other role gives an invalid QVariant.
    return role == titleRole ? s.title : role == subtitleRole ? s.subtitle : QVariant();
}

QHash<int, QByteArray> SuggestionListModel::roleNames() const
{
    return { { titleRole, "title" }, { subtitleRole, "subtitle" } };
}

} // namespace korvel
