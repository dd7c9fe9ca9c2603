/*
 * Turns samples and a zoom range into curve points, grid lines and labels, all appended to one
 * ChartGeometry whose width and height must already be set. The curve and the grid are built
 * separately through the same mapping, so they line up in pixels. Pixel y grows upward from the
 * bottom edge. The range check stands apart from the drawing, which does not call it.
 */
#include "gui/plot/zoomed_chart.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "gui/plot/chart_format.h"
#include "gui/plot/chart_style.h"
#include "gui/plot/curve_envelope.h"
#include "gui/plot/grid_step.h"

namespace tavrin {

namespace {

// Height of the bottom row of x labels, and room under the top edge.
constexpr double kLabelClearance = 20.0;
// How far beyond the view (in view heights) a point may be drawn.
constexpr double kReach = 1.0;

// Text of a grid value; a value within rounding of 0 is 0, never "-0.00".
std::string tickText(double value, const ZoomedTicks& ticks) {
    // The bound scales with the step: with step 0.1, -0.3 + 3 * 0.1 leaves about 5.6e-17, far
    // below 1e-7, and prints as 0.
    if (std::fabs(value) < ticks.step * 1e-6) value = 0.0;
    return formatText("%1.*f", ticks.decimals, value);
}

void addCurve(std::span<const ChartSample> samples, const ChartMapping& m, const ChartRange& zoom,
              double pixelRatio, ChartGeometry& g) {
    const auto inside = [&](std::size_t i) {
        return samples[i].x >= zoom.xLow && samples[i].x <= zoom.xHigh;
    };
    // For a height of 400 points may lie from -400 to 800, so steep lines keep leaving the view
    // without huge coordinates.
    const double low = -kReach * g.height;
    const double high = (1.0 + kReach) * g.height;
    std::vector<ChartPoint> points;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        // The outside neighbour of an inside sample is kept too, so the line runs on to the view's
        // edge instead of stopping at the last inside sample.
        const bool near =
            inside(i) || (i + 1 < samples.size() && inside(i + 1)) || (i > 0 && inside(i - 1));
        if (!near) continue;
        const double y = m.y.toPixel(samples[i].y);
        // NaN is tested first because std::clamp would pass it through.
        points.push_back(
            {m.x.toPixel(samples[i].x), std::isnan(y) ? low : std::clamp(y, low, high)});
    }
    g.curve = curveEnvelope(points, pixelRatio);
}

void addGrid(const ChartMapping& m, const ChartRange& zoom, const ZoomedAxes& axes,
             ChartGeometry& g) {
    if (const auto vertical = zoomedTicks(zoom.yLow, zoom.yHigh, axes.yLimit)) {
        for (int k = 0; k < vertical->count; ++k) {
            const double v = vertical->first + k * vertical->step;
            const double y = m.y.toPixel(v);
            g.grid.push_back({{0.0, y}, {g.width, y}});
            // Only the label is skipped here; the line has already been added.
            if (y < kLabelClearance || y > g.height - kLabelClearance) continue;
            const bool zero = std::fabs(v) < vertical->step * 1e-6;
            g.labels.push_back({{chart_style::kLabelInset, y},
                                zero ? axes.zeroLabel : tickText(v, *vertical),
                                zero ? LabelRank::Unit : LabelRank::Tick});
        }
    }
    const auto horizontal = zoomedTicks(zoom.xLow, zoom.xHigh, axes.xLimit);
    // Without x ticks there is no origin label either, since it takes its decimals from them.
    if (!horizontal) return;
    for (int k = 0; k < horizontal->count; ++k) {
        const double v = horizontal->first + k * horizontal->step;
        const double x = m.x.toPixel(v);
        if (x < 0.5) continue;  // no line on the left edge, as in the whole view
        g.grid.push_back({{x, 0.0}, {x, g.height}});
        g.labels.push_back(
            {{x + chart_style::kLabelInset, chart_style::kLabelInset}, tickText(v, *horizontal)});
    }
    g.labels.push_back({{chart_style::kLabelInset, chart_style::kLabelInset},
                        tickText(zoom.xLow, *horizontal) + " " + axes.xUnit,
                        LabelRank::Origin});
}

}  // namespace

void addZoomedChart(std::span<const ChartSample> samples, const ChartMapping& m,
                    const ChartRange& zoom, const ZoomedAxes& axes, double pixelRatio,
                    ChartGeometry& g) {
    addCurve(samples, m, zoom, pixelRatio, g);
    addGrid(m, zoom, axes, g);
}

bool showableRange(const ChartRange& r) {
    // A NaN end fails the comparisons. The finite test also refuses spans that overflow, such as
    // -1e308 to 1e308.
    return r.xHigh > r.xLow && r.yHigh > r.yLow && std::isfinite(r.xHigh - r.xLow) &&
           std::isfinite(r.yHigh - r.yLow);
}

}  // namespace tavrin
