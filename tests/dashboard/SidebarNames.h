#pragma once

#include "pagekit/SidebarItem.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace korvel::test {

// The items by their case names in order, one space between ("worldTime photos videos"), as the
// sidebar tests compare them.
inline QString sidebarNames(const QList<SidebarItem>& items)
{
    QStringList list;
    for (auto item : items)
        list << sidebarCaseName(item);
    return list.join(u' ');
}

} // namespace korvel::test
