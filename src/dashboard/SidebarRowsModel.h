#pragma once

#include "pagekit/SidebarItem.h"

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

namespace korvel {

// The sidebar's navigation rows as the view draws them. The dashboard hands it the rows afresh
// whenever something they depend on changes; only the rows that differ are reported as changed,
// so that a row keeps its delegate (and the pointer's hover) across updates.
class SidebarRowsModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the dashboard.")

public:
    struct Row {
        SidebarItem item = SidebarItem::worldTime;
        bool enabled = false;
        bool selected = false;
        bool highlighted = false;
        bool badge = false;

        friend bool operator==(const Row&, const Row&) = default;
    };

    enum Role {
        ItemRole = Qt::UserRole + 1,
        TitleRole,
        NameRole,
        IconRole,
        IconSizeRole,
        EnabledRole,
        SelectedRole,
        HighlightedRole,
        BadgeRole,
    };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const QList<Row>& rows() const { return m_rows; }
    void setRows(const QList<Row>& rows);

private:
    QList<Row> m_rows;
};

} // namespace korvel
