#include "filter/stopband_measurement.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <optional>
#include <vector>

#include "platform/vector_ops.h"

namespace tavrin {

namespace {

struct Side {
    double level;     // dB, the highest level of the stopband
    double passEdge;  // in bins along the side
    double stopEdge;  // in bins along the side
};

// Where the line through (i, a) and (i + 1, b) meets y, as a bin position.
double crossing(double i, double a, double b, double y) {
    return a == b ? i : i + (a - y) / (a - b);
}

// One side of a passband: g[0] inside the passband, increasing index leading to the stopband.
std::optional<Side> measureSide(std::span<const double> g) {
    const std::size_t n = g.size();
    const std::size_t edge = vec::lastAbove(g, -3.0);  // the farthest bin above -3 dB
    if (edge == n || edge + 1 >= n) return std::nullopt;
    std::size_t null = edge + 1;
    while (null + 1 < n && g[null + 1] <= g[null]) ++null;
    double level = 0.0, lowest = 0.0;
    vec::extremes(g.subspan(null), level, lowest);
    if (!(level < 0.0)) return std::nullopt;

    // The stopband edge: the first crossing of the level past the -3 dB bin.
    std::size_t s = edge;
    while (g[s + 1] > level) ++s;  // ends at null - 1 at the latest: g[null] <= level
    const double stopEdge = crossing(static_cast<double>(s), g[s], g[s + 1], level);
    // The passband edge: the last bin up to the -3 dB bin within delta of unit gain.
    const double delta = std::pow(10.0, level / 20.0);
    const double floorDb = 20.0 * std::log10(1.0 - delta);
    // The last bin up to edge at floorDb or above: above the double just below floorDb.
    const std::size_t p = vec::lastAbove(
        g.first(edge + 1), std::nextafter(floorDb, -std::numeric_limits<double>::infinity()));
    if (p > edge) return std::nullopt;  // never within delta of unit gain
    const double passEdge = crossing(static_cast<double>(p), g[p], g[p + 1], floorDb);
    return Side{level, passEdge, stopEdge};
}

}  // namespace

StopbandMeasure measureStopband(int filterType, std::span<const double> magnitudeDb,
                                double centre) {
    StopbandMeasure result;
    const std::size_t n = magnitudeDb.size();
    if (n < 2) return result;
    const double binWidth = 1.0 / static_cast<double>(n);
    if (filterType == 0 || filterType == 2) {
        // A high pass is measured on its magnitudes read from fs/2 down, a low pass on its own.
        std::vector<double> down;
        if (filterType == 2) down.assign(magnitudeDb.rbegin(), magnitudeDb.rend());
        const auto side =
            measureSide(filterType == 2 ? std::span<const double>(down) : magnitudeDb);
        if (!side) return result;
        result.attenuation = -side->level;
        result.transition = (side->stopEdge - side->passEdge) * binWidth;
        result.valid = true;
        return result;
    }
    if (filterType != 1 || !(centre >= 0.0 && centre < 1.0)) return result;
    const auto s = static_cast<std::size_t>(std::floor(centre * static_cast<double>(n)));
    const std::span<const double> upper = magnitudeDb.subspan(s);
    const std::vector<double> lower(magnitudeDb.rend() - static_cast<std::ptrdiff_t>(s) - 1,
                                    magnitudeDb.rend());
    const auto high = measureSide(upper);
    const auto low = measureSide(lower);
    if (!high || !low) return result;
    result.attenuation = -std::max(high->level, low->level);
    result.transition = (low->stopEdge - low->passEdge) * binWidth;
    result.transitionHigh = (high->stopEdge - high->passEdge) * binWidth;
    result.valid = true;
    return result;
}

}  // namespace tavrin
