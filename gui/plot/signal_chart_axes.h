#pragma once

#include <optional>
#include <span>
#include <string>

#include "gui/plot/ChartGeometry.h"
#include "gui/plot/grid_step.h"

// Pieces shared by the time and spectrum charts of signals and projects.
namespace tavrin::signal_chart {

// The title at a unit index read from a header entry, or empty when the entry names none.
std::string unitTitle(double code, std::span<const char* const> titles);

// The larger magnitude of the two extremes in single precision, with the zero-data guard: two
// exact zeros read as +-0.000001.
float amplitudeRange(float largest, float smallest);

// Pixels per unit of value when `divisions` steps of the grid fill `band` pixels; without a
// grid, when `range` fills them; 0 when neither gives a finite positive scale.
double valueScale(const std::optional<GridStep>& grid, double range, double band);

// The curve through values[0 .. count), value v of index i at (i * xSpacing, v * yScale + yBase),
// reduced to a per-column envelope. A value that is not finite, or lies far outside the view, is
// drawn on the nearest view edge beyond the frame, so no point leaves a sane coordinate range.
std::vector<ChartPoint> curvePoints(std::span<const double> values, double xSpacing, double yScale,
                                    double yBase, double height, double pixelRatio);

// Appends vertical grid lines at k * step for k = 1 .. divisions over an axis spanning `range`,
// each labelled "%1.2f" at (x + 5, 5).
void addVerticalGrid(const std::optional<GridStep>& grid, float range, ChartGeometry& g);

// Appends the horizontal grid line of value k * step for k = first .. last at
// yBase + k * step * yScale, each labelled "%1.2f" at (5, y), the zero line "0 " + zeroUnit.
void addHorizontalGrid(const GridStep& grid, int first, int last, double yScale, double yBase,
                       const std::string& zeroUnit, ChartGeometry& g);

// How a curve of `points` samples across `width` logical pixels is drawn: its covered pixels
// computed when it holds more than two samples per device column, else a stroke per segment.
ChartGeometry::CurveDrawing curveDrawing(std::size_t points, double width, double pixelRatio);

// Points joined by the curve when segments run from i to i + 1 for i = 0, 1, ... while i < last:
// none when last is not positive, at most `available`.
std::size_t jointPoints(float last, std::size_t available);

// Whether `count` plot-array entries from `start` lie inside an array of `size`.
bool holds(std::size_t size, std::size_t start, std::size_t count);

}  // namespace tavrin::signal_chart
