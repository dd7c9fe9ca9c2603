#pragma once

#include <algorithm>
#include <limits>

namespace tavrin {

// x limited to the finite doubles: a result that overflowed to ±infinity becomes ±DBL_MAX.
inline double saturate(double x) {
    constexpr double kLargest = std::numeric_limits<double>::max();
    return std::clamp(x, -kLargest, kLargest);
}

}  // namespace tavrin
