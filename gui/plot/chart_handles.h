#pragma once

#include <cstddef>
#include <limits>
#include <optional>
#include <span>
#include <string>

#include "gui/plot/ChartGeometry.h"
#include "gui/plot/chart_mapping.h"

namespace tavrin {

// What a handle moves: a frequency (a vertical line on the chart, dragged sideways) or a level
// (a horizontal line, dragged up and down).
enum class HandleAxis { Frequency, Level };

// A value of a design that the chart lets the user drag, in the chart's own units.
struct ChartHandle {
    std::string name;  // as the step that moves it is named: "Cutoff", "Stop Edge"
    HandleAxis axis = HandleAxis::Frequency;
    double value = 0.0;  // x of a frequency handle, y of a level handle
    // The stretch of the other axis the line covers (a level across its band; a frequency
    // across the whole height by default).
    double from = -std::numeric_limits<double>::infinity();
    double to = std::numeric_limits<double>::infinity();
};

// How near the pointer must come to a handle's line to take it, logical pixels.
inline constexpr double kHandleReach = 6.0;

// The handle whose line passes nearest to `at` (chart coordinates), within `reach` pixels and
// inside its stretch; none when no line is that near.
std::optional<std::size_t> handleAt(std::span<const ChartHandle> handles, const ChartMapping& m,
                                    ChartPoint at, double reach = kHandleReach);

// Where a handle's line stands on its axis, in chart pixels.
double handlePixel(const ChartHandle& handle, const ChartMapping& m);

// The value of one pixel along an axis (positive).
double pixelValue(const AxisMap& axis);

// The decimal grid one pixel of `axis` resolves: the largest power of ten no wider than a pixel.
double pixelGridStep(const AxisMap& axis);

// `value` on that grid, so that it stays within half a pixel of where it was and its text short.
double snappedToPixel(double value, const AxisMap& axis);

// `value` on a grid of `step` (a power of ten), as its shortest decimal text reads.
double snappedToStep(double value, double step);

}  // namespace tavrin
