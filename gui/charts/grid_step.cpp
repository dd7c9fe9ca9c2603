/*
 * Chooses a chart's grid step: the first candidate that covers the range within the division
 * limit.
 */
#include "gui/charts/grid_step.h"

#include <cmath>

namespace tavrin {

std::optional<int> divisionsToCover(float range, float step, int limit) {
    const float n = std::ceil(std::fabs(range / step));
    // Checked before the cast, and negated so that NaN fails too.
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
