#pragma once

#include <limits>

namespace korvel::test {

// What a slider, a gesture or a broken file may hand over instead of a number.
inline constexpr double nan = std::numeric_limits<double>::quiet_NaN();
inline constexpr double inf = std::numeric_limits<double>::infinity();

} // namespace korvel::test
