/*
 * Picks a grid step by trying candidates from finest to coarsest and stopping at the first that
 * covers a range within a division limit. gridStep walks a caller's table in single precision,
 * with divisionsToCover as its test; zoomedTicks walks its own 1-2-5 table in double precision and
 * also places the lines.
 */
#include "gui/plot/grid_step.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace tavrin {

std::optional<int> divisionsToCover(float range, float step, int limit) {
    const float n = std::ceil(std::fabs(range / step));
    // Written as a negated <= so that NaN is turned away too, before the cast to int.
    if (!(n <= static_cast<float>(limit))) return std::nullopt;
    return static_cast<int>(n);
}

std::optional<GridStep> gridStep(float range, std::span<const float> candidates, int limit) {
    for (const float candidate : candidates) {
        if (const auto n = divisionsToCover(range, candidate, limit))
            return GridStep{candidate, *n};
    }
    return std::nullopt;
}

}  // namespace tavrin

namespace tavrin {

namespace {

// 1, 2 and 5 times each power of ten from 1e-9 to 1e9.
std::array<double, 57> decadeSteps() {
    std::array<double, 57> steps{};
    for (int e = -9, i = 0; e <= 9; ++e) {
        for (const double m : {1.0, 2.0, 5.0})
            steps[static_cast<std::size_t>(i++)] = m * std::pow(10.0, e);
    }
    return steps;
}

}  // namespace

std::optional<ZoomedTicks> zoomedTicks(double low, double high, int limit) {
    static const std::array<double, 57> steps = decadeSteps();
    const double span = high - low;
    if (!(span > 0.0) || !std::isfinite(span)) return std::nullopt;
    for (const double step : steps) {
        if (std::ceil(span / step) > limit) continue;
        ZoomedTicks ticks;
        ticks.step = step;
        const double firstIndex = std::ceil(low / step - 1e-9);
        // The tolerance keeps a line that rounding pushes just past a bound: 0.3 / 0.1 gives
        // 2.9999999999999996, which a bare floor would turn into 2.
        const double lastIndex = std::floor(high / step + 1e-9);
        ticks.first = firstIndex * step;
        ticks.count = static_cast<int>(lastIndex - firstIndex) + 1;
        // Step 0.05 gives ceil(1.30) = 2 decimals, step 20 gives -1, raised to 0.
        ticks.decimals = std::max(0, static_cast<int>(std::ceil(-std::log10(step) - 1e-9)));
        return ticks;
    }
    return std::nullopt;
}

}  // namespace tavrin
