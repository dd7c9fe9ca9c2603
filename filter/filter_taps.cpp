/*
 * Turns a filter record into taps in two stages, the length first, so that the copy is sized and
 * indexed only by a count already checked.
 */
#include "filter/filter_taps.h"

#include <cmath>

namespace tavrin {

std::optional<std::size_t> filterLength(const BKLFilter& filter) {
    const Object& n = filter.dfFilterLengthN();
    const double value = n.doubleValue();
    // Written as a negated range so that NaN, which fails both comparisons, is refused before the
    // cast; 31.5 fails the floor test.
    if (!n.isNumber() || !(value >= 1.0 && value <= kMaxFilterTaps) || value != std::floor(value))
        return std::nullopt;
    return static_cast<std::size_t>(value);
}

std::optional<std::vector<double>> filterTaps(const BKLFilter& filter) {
    const auto n = filterLength(filter);
    const Array& list = filter.filterPrecisionCoefficients().arrayValue();
    if (!n || list.size() < *n) return std::nullopt;
    std::vector<double> taps(*n);
    for (std::size_t j = 0; j < *n; ++j) {
        // Anything but a number reads as 0, so only a zero needs its kind looked at.
        const double v = list[j].doubleValue();
        // One bad entry refuses the whole list, so no partly filled vector is returned.
        if (!std::isfinite(v) || (v == 0.0 && !list[j].isNumber())) return std::nullopt;
        taps[j] = v;
    }
    return taps;
}

}  // namespace tavrin
