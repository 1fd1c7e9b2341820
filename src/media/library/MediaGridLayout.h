#pragma once

namespace korvel::mediagrid {

// The grid's cells: a 170-point circle over a 24-point name, 24 points apart both ways, inside
// 12 points of inset at the top and on both sides.
inline constexpr double cellDiameter = 170;
inline constexpr double nameHeight = 24;
inline constexpr double cellSpacing = 24;
inline constexpr double gridInset = 12;
// The scroll view reaches 8 points beyond the page content on each side.
inline constexpr double scrollOverhang = 8;
// Below this distance a press that moves is still a click, not a rubber band.
inline constexpr double rubberBandThreshold = 4;

// The width the columns may use when the page gives the grid area `areaWidth`.
double gridWidthFor(double areaWidth);
// As many 170-point columns with their 24-point gaps as fit in gridWidth; always at least one.
int columnCount(double gridWidth);

} // namespace korvel::mediagrid
