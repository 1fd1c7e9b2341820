/*
 * Presents the stored rows to the view and turns each new list into the smallest suitable
 * notification. setRows resets the model when the items or their order differ; otherwise it
 * updates rows in place. Texts and icons are not stored but derived from the item when data is
 * asked for them.
 */
#include "dashboard/SidebarRowsModel.h"

namespace korvel {

int SidebarRowsModel::rowCount(const QModelIndex& parent) const
{
    // A flat list: rows have no children, so a valid parent has none.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant SidebarRowsModel::data(const QModelIndex& index, int role) const
{
    // Refuses stale or foreign indexes before at() is reached, which requires a row in range.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Row& row = m_rows.at(index.row());
    switch (role) {
    case ItemRole:
        return static_cast<int>(row.item);
    case Qt::DisplayRole:
    case TitleRole:
        return sidebarTitle(row.item);
    case NameRole:
        return sidebarCaseName(row.item);
    case IconRole:
        return sidebarIconName(row.item);
    case IconSizeRole:
        return sidebarIconSize(row.item);
    case EnabledRole:
        return row.enabled;
    case SelectedRole:
        return row.selected;
    case HighlightedRole:
        return row.highlighted;
    case BadgeRole:
        return row.badge;
    }
    return {};
}

QHash<int, QByteArray> SidebarRowsModel::roleNames() const
{
    return {
        { ItemRole, "item" },
        { TitleRole, "title" },
        { IconRole, "icon" },
        { IconSizeRole, "iconSize" },
        { NameRole, "name" },
        { EnabledRole, "isEnabled" },
        { SelectedRole, "isSelected" },
        { HighlightedRole, "isHighlighted" },
        { BadgeRole, "hasBadge" },
    };
}

void SidebarRowsModel::setRows(const QList<Row>& rows)
{
    // The sizes are compared first because std::equal, given no end for the second list, would
    // read past it.
    const bool sameItems = rows.size() == m_rows.size()
        && std::equal(
            rows.begin(), rows.end(), m_rows.begin(), [](const Row& a, const Row& b) { return a.item == b.item; });
    if (!sameItems) {
        beginResetModel();
        m_rows = rows;
        endResetModel();
        return;
    }
    for (int i = 0; i < rows.size(); ++i) {
        if (rows[i] == m_rows[i])
            continue;
        // Stored before the signal, since the view reads the new values while handling it.
        m_rows[i] = rows[i];
        const QModelIndex at = index(i);
        // The item is the same here, so title, name and icon cannot differ and are left out.
        // Moving just the selection from Photos to Videos reports two rows.
        Q_EMIT dataChanged(at, at, { EnabledRole, SelectedRole, HighlightedRole, BadgeRole });
    }
}

} // namespace korvel
