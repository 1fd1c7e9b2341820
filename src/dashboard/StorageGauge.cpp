#include "dashboard/StorageGauge.h"

#include "core/ByteCountFormatter.h"

#include <QCoreApplication>

#include <algorithm>

namespace korvel {

double StorageGauge::fillFraction(qint64 available, qint64 total)
{
    if (total <= 0)
        return 0;
    const double used = double(total) - double(available);
    // More free space than capacity gives an empty bar rather than a negative one.
    return std::clamp(used / double(total), 0.0, 1.0);
}

QString StorageGauge::caption(qint64 available, qint64 total)
{
    const auto& formatter = ByteCountFormatter::shared();
    return QCoreApplication::translate("StorageInfoView", "%1 available of %2")
        .arg(formatter.string(available), formatter.string(total));
}

} // namespace korvel
