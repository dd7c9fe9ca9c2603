/*
 * Supplies the steps from which signal charts are assembled: amplitude range, value scale, curve
 * points, grid lines and labels. The range from amplitudeRange is meant for gridStep, whose result
 * feeds valueScale, and that scale then has to be used for both the curve and the horizontal grid
 * so that they line up. The grid functions append to the geometry and read its width and height,
 * which must be set beforehand.
 */
#include "gui/plot/signal_chart_axes.h"

#include <algorithm>
#include <cmath>

#include "gui/plot/chart_format.h"
#include "gui/plot/chart_style.h"
#include "gui/plot/curve_envelope.h"

namespace tavrin::signal_chart {

namespace {
// A point beyond the view is drawn this many view heights past its edge: far enough to leave the
// view along the curve's true slope, near enough for any painter.
constexpr double kReach = 4.0;
// Above this many samples per device column a curve's pixels are computed, not stroked.
constexpr double kDensePointsPerColumn = 2.0;
}  // namespace

std::string unitTitle(double code, std::span<const char* const> titles) {
    // The range test is negated so that NaN fails as well. A fractional code is truncated, so 1.7
    // selects index 1.
    if (!(code >= 0.0 && code < static_cast<double>(titles.size()))) return {};
    return titles[static_cast<std::size_t>(code)];
}

float amplitudeRange(float largest, float smallest) {
    // A range of exactly 0 would yield 0 grid divisions and no usable scale. With 0.000001 and a
    // finest step of 0.01, one division results.
    if (largest == 0.0f && smallest == 0.0f) {
        largest = 0.000001f;
        smallest = -0.000001f;
    }
    return std::max(std::fabs(largest), std::fabs(smallest));
}

double valueScale(const std::optional<GridStep>& grid, double range, double band) {
    // Scaling to whole divisions puts the outermost grid line on the edge of the band. For a range
    // of 0.7 with step 0.25 and 3 divisions, the span is 0.75, so a band of 120 pixels gives 160
    // pixels per unit.
    const double span = grid ? static_cast<double>(grid->divisions) * grid->step : range;
    const double scale = band / span;
    return std::isfinite(scale) && scale > 0.0 ? scale : 0.0;
}

std::vector<ChartPoint> curvePoints(std::span<const double> values, double xSpacing, double yScale,
                                    double yBase, double height, double pixelRatio) {
    // For a view 100 high, y is held between -400 and 500. NaN has no side to go to and is sent to
    // the low end, since clamp would pass it through.
    const double low = -kReach * height;
    const double high = (1.0 + kReach) * height;
    std::vector<ChartPoint> points(values.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
        const double y = values[i] * yScale + yBase;
        points[i] = {static_cast<double>(i) * xSpacing,
                     std::isnan(y) ? low : std::clamp(y, low, high)};
    }
    return curveEnvelope(points, pixelRatio);
}

ChartGeometry::CurveDrawing curveDrawing(std::size_t points, double width, double pixelRatio) {
    // At width 600 and pixel ratio 2 the switch comes above 2400 points.
    const bool dense = static_cast<double>(points) > kDensePointsPerColumn * width * pixelRatio;
    return dense ? ChartGeometry::CurveDrawing::Coverage : ChartGeometry::CurveDrawing::Segments;
}

std::size_t jointPoints(float last, std::size_t available) {
    if (!(last > 0.0f)) return 0;
    // A fractional end still starts one more segment, and n segments join n + 1 points: last =
    // 5461.33 gives 5462 segments and 5463 points.
    const double segments = std::ceil(static_cast<double>(last));
    return static_cast<std::size_t>(std::min(segments + 1.0, static_cast<double>(available)));
}

void addVerticalGrid(const std::optional<GridStep>& grid, float range, ChartGeometry& g) {
    if (!grid) return;
    for (int k = 1; k <= grid->divisions; ++k) {
        const float value = static_cast<float>(k) * grid->step;
        const double x = g.width * value / range;
        g.grid.push_back({{x, 0.0}, {x, g.height}});
        g.labels.push_back({{x + chart_style::kLabelInset, chart_style::kLabelInset},
                            formatText("%1.2f", static_cast<double>(value))});
    }
}

void addHorizontalGrid(const GridStep& grid, int first, int last, double yScale, double yBase,
                       const std::string& zeroUnit, ChartGeometry& g) {
    for (int k = first; k <= last; ++k) {
        const float value = static_cast<float>(k) * grid.step;
        const double y = yBase + value * yScale;
        g.grid.push_back({{0.0, y}, {g.width, y}});
        // The zero line carries the unit in place of a formatted number, and its Unit rank lets it
        // win over tick labels when labels are thinned out.
        const std::string text =
            k == 0 ? "0 " + zeroUnit : formatText("%1.2f", static_cast<double>(value));
        g.labels.push_back(
            {{chart_style::kLabelInset, y}, text, k == 0 ? LabelRank::Unit : LabelRank::Tick});
    }
}

// Subtracting only after start <= size is known avoids the wraparound that start + count could
// suffer.
bool holds(std::size_t size, std::size_t start, std::size_t count) {
    return start <= size && count <= size - start;
}

}  // namespace tavrin::signal_chart
