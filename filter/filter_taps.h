#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "filter/BKLFilter.h"

namespace tavrin {

// The most taps a saved filter design may have.
inline constexpr std::size_t kMaxFilterTaps = 255;

// The tap count N of a filter record: its dfFilterLengthN when that is a whole number from 1 to
// 255 (of either kind of number); nullopt otherwise.
std::optional<std::size_t> filterLength(const BKLFilter& filter);

// The taps h[0] .. h[N - 1] of a filter record: the first N numbers of its
// filterPrecisionCoefficients, N = filterLength; nullopt when N is refused or the list holds fewer
// than N numbers or a non-finite one among them (a record read from a file is outside input).
std::optional<std::vector<double>> filterTaps(const BKLFilter& filter);

}  // namespace tavrin
