#include "filter/quantisation.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/vector_ops.h"

namespace tavrin {

namespace {

// The smallest value, or the smallest positive one when the smallest is 0: the denominator of a
// dynamic range that stays finite for a filter without negative taps.
double rangeFloor(std::span<const double> x) {
    const double smallest = vec::minimum(x);
    if (smallest != 0.0) return smallest;
    double positive = std::numeric_limits<double>::infinity();
    for (double v : x) {
        if (v > 0.0) positive = std::min(positive, v);
    }
    return positive;
}

}  // namespace

void bitPrecison(int widthIndex, std::span<const double> c, double& dynamicRange,
                 double& dynamicRangeError, std::span<std::int32_t> q, std::span<double> p) {
    const std::size_t n = c.size();
    std::fill(q.begin(), q.end(), 0);
    const double cmax = vec::maximum(c);
    dynamicRange = std::fabs(cmax / rangeFloor(c));
    if (widthIndex == 0) {
        dynamicRangeError = 0.0;
        std::copy(c.begin(), c.end(), p.begin());
        return;
    }
    if (widthIndex < 0 || widthIndex > 13) return;

    const int bits = 21 - widthIndex;
    const double fullScale = std::ldexp(1.0, bits - 1) - 1.0;
    // The levels pass through p: scaled, then rounded to the integers, then scaled back. The
    // scalings are loops of their own, so that they run several taps at a time.
    for (std::size_t i = 0; i < n; ++i) p[i] = c[i] / cmax * fullScale;
    for (std::size_t i = 0; i < n; ++i) {
        q[i] = vec::fix32(std::round(p[i]));
        p[i] = q[i];
    }
    const double qmax = vec::maximum(p.first(n));
    const double quantisedRange = std::fabs(qmax / rangeFloor(p.first(n)));
    for (std::size_t i = 0; i < n; ++i) p[i] = p[i] / qmax * cmax;
    dynamicRangeError = std::fabs((dynamicRange - quantisedRange) / dynamicRange) * 100.0;
}

}  // namespace tavrin
