/*
 * Works out how many columns fit the width a page offers.
 */
#include "media/library/MediaGridLayout.h"

#include <algorithm>
#include <cmath>

namespace korvel::mediagrid {

double gridWidthFor(double areaWidth)
{
    return areaWidth + 2 * scrollOverhang - 2 * gridInset;
}

int columnCount(double gridWidth)
{
    if (!std::isfinite(gridWidth))
        return 1;
    // n columns need only n - 1 gaps, hence the added spacing: 558 gives 582 / 194 = 3, 557 gives
    // 2.
    const double columns = std::floor((gridWidth + cellSpacing) / (cellDiameter + cellSpacing));
    return std::max(1, columns > 10000 ? 10000 : int(columns));
}

} // namespace korvel::mediagrid
