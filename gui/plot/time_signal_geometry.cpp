/*
 * Turns one half of a time plot array into a chart of amplitude against time. timeSignalAxes
 * checks the array's bounds and derives units, grids and scales from the header; the mapping, the
 * samples and the geometry each start from its result. Callers combining them should pass the same
 * zoomFactor, since it helps decide the time unit. An explicit zoom range takes a separate path,
 * which plots the whole record through a mapping instead of the leading part of it.
 */
#include "gui/plot/time_signal_geometry.h"

#include <algorithm>
#include <cmath>

#include "gui/plot/chart_format.h"
#include "gui/plot/chart_style.h"
#include "gui/plot/label_geometry.h"
#include "gui/plot/signal_chart_axes.h"
#include "gui/plot/zoomed_chart.h"
#include "signal/signal_keys.h"

namespace tavrin {

namespace {

// Amplitude divisions on each side of 0, and time divisions across the view.
constexpr int kAmplitudeLimit = 3;
constexpr int kTimeLimit = 15;
constexpr float kRecordLength = static_cast<float>(kTimeRecordLength);

// The visible span in the unit a view of it reads best in: microseconds for a design in MHz
// unless the span passes 1000 of them, milliseconds for one in KHz unless it is under 1.
void chooseTimeUnit(bool megahertz, TimeSignalAxes& axes) {
    // With 16384 samples at fs = 8 in MHz the span is 2048 microseconds, which passes 1000 and
    // becomes 2.048 mS. The span and its title change together, so a caller must not keep the
    // earlier span.
    if (megahertz) {
        const bool long_span = axes.span > 1000.0f;
        if (long_span) axes.span = axes.span / 1000.0f;
        axes.timeUnit = kTimeUnitsTitle[long_span ? 1 : 0];
    } else {
        const bool short_span = axes.span < 1.0f;
        if (short_span) axes.span = axes.span * 1000.0f;
        axes.timeUnit = kTimeUnitsTitle[short_span ? 0 : 1];
    }
}

}  // namespace

std::optional<TimeSignalAxes> timeSignalAxes(std::span<const double> plotArray, PlotArrayHalf half,
                                             float zoomFactor, double width, double height) {
    const std::size_t h = half.headerBase;
    // Header and samples are checked separately because each half places them independently. Later
    // reads and the subspan of the curve rely on this check.
    if (!signal_chart::holds(plotArray.size(), h, 6) ||
        !signal_chart::holds(plotArray.size(), half.sampleBase, kTimeRecordLength)) {
        return std::nullopt;
    }
    // The finiteness test comes first because max would let infinity through, and the span would
    // then collapse to 0.
    const float zoom = std::isfinite(zoomFactor) ? std::max(zoomFactor, 1.0f) : 1.0f;
    const float fs = static_cast<float>(plotArray[h]);
    const float range = signal_chart::amplitudeRange(static_cast<float>(plotArray[h + 4]),
                                                     static_cast<float>(plotArray[h + 5]));
    TimeSignalAxes axes;
    axes.voltUnit = signal_chart::unitTitle(plotArray[h + 2], kVoltUnitsTitle);
    axes.span = kRecordLength / (fs * zoom);
    // Must run before the time grid is chosen, since it may rescale the span by 1000 and the step
    // has to fit the rescaled number.
    chooseTimeUnit(static_cast<int>(plotArray[h + 3]) == kSignalMHz, axes);
    axes.amplitudeGrid = gridStep(range, kChartStepTable, kAmplitudeLimit);
    axes.timeGrid = gridStep(axes.span, kChartStepTable, kTimeLimit);
    // At zoom 4 and width 800 a sample takes 4 / 16384 * 800 = 0.195 pixels, so 4096 samples fill
    // the view.
    axes.xSpacing = static_cast<double>(zoom / kRecordLength) * width;
    axes.yMid = 0.5 * height;
    // The band is 0.4 of the height on each side of the zero line, which leaves a tenth of the
    // height free at the top and bottom. The double-precision extremes count only when no grid
    // step fits.
    axes.yScale = signal_chart::valueScale(
        axes.amplitudeGrid, std::max(std::fabs(plotArray[h + 4]), std::fabs(plotArray[h + 5])),
        0.5 * height - 0.1 * height);
    // Unzoomed, the last segment ends at sample 16383, the end of the record. Zoomed in, one
    // sample past the visible share is included: zoom 4 gives 4096 segments and 4097 points, so
    // the line reaches the right edge.
    const float last = zoom == 1.0f ? kRecordLength - 1.0f : kRecordLength / zoom;
    axes.points = signal_chart::jointPoints(last, kTimeRecordLength);
    return axes;
}

std::vector<ChartSample> timeSignalSamples(std::span<const double> plotArray, PlotArrayHalf half,
                                           float zoomFactor) {
    // On a view one pixel wide, xSpacing is the share of the span one sample takes.
    const auto axes = timeSignalAxes(plotArray, half, zoomFactor, 1.0, 1.0);
    if (!axes) return {};
    // The zoom cancels out of this product, leaving 1 / fs in the chosen unit. For fs = 8 in MHz
    // at zoom 1 it is 2.048 / 16384 = 0.000125 mS; at zoom 4 the unit is microseconds and it is
    // 0.125.
    const double perSample = axes->span * axes->xSpacing;
    std::vector<ChartSample> samples(kTimeRecordLength);
    for (std::size_t i = 0; i < kTimeRecordLength; ++i)
        samples[i] = {static_cast<double>(i) * perSample, plotArray[half.sampleBase + i]};
    return samples;
}

std::optional<ChartMapping> timeSignalMapping(std::span<const double> plotArray,
                                              PlotArrayHalf half, float zoomFactor, double width,
                                              double height,
                                              const std::optional<ChartRange>& zoom) {
    const auto axes = timeSignalAxes(plotArray, half, zoomFactor, width, height);
    // A view without area has no mapping, as its scales would be zero or negative and could not be
    // inverted.
    if (!axes || !(width > 0.0) || !(height > 0.0)) return std::nullopt;
    if (zoom) {
        if (!showableRange(*zoom)) return std::nullopt;
        return ChartMapping{axisOnto(zoom->xLow, zoom->xHigh, width),
                            axisOnto(zoom->yLow, zoom->yHigh, height)};
    }
    // A zero sampling rate makes the span infinite; width / span would then be 0 and every time
    // would land on x = 0.
    if (!(axes->span > 0.0f) || !std::isfinite(axes->span)) return std::nullopt;
    // A flat record has no scale of its own: one volt unit per band keeps the mapping invertible.
    const double yScale = axes->yScale > 0.0 ? axes->yScale : 0.4 * height;
    // Time 0 sits at the left edge and value 0 at mid-height, matching the lines drawn by
    // timeSignalGeometry.
    return ChartMapping{{0.0, width / axes->span}, {axes->yMid, yScale}};
}

ChartGeometry timeSignalGeometry(std::span<const double> plotArray, PlotArrayHalf half,
                                 float zoomFactor, double width, double height, double pixelRatio,
                                 const std::optional<ChartRange>& zoom) {
    ChartGeometry g;
    g.width = width;
    g.height = height;
    const auto axes = timeSignalAxes(plotArray, half, zoomFactor, width, height);
    // The size is already set, so an array without axes still yields an empty chart of the right
    // dimensions.
    if (!axes) return g;
    g.curveColor = chart_style::curveBlue();
    if (zoom) {
        const auto mapping = timeSignalMapping(plotArray, half, zoomFactor, width, height, zoom);
        if (!mapping) return g;
        // The amplitude limit counts divisions on one side of zero, but a zoomed range spans the
        // whole view, hence the doubling to 6.
        addZoomedChart(timeSignalSamples(plotArray, half, zoomFactor), *mapping, *zoom,
                       {kTimeLimit, 2 * kAmplitudeLimit, "0 " + axes->voltUnit, axes->timeUnit},
                       pixelRatio, g);
        dropCrowdedLabels(g);
        return g;
    }
    g.curve =
        signal_chart::curvePoints(plotArray.subspan(half.sampleBase, axes->points), axes->xSpacing,
                                  axes->yScale, axes->yMid, height, pixelRatio);
    g.curveDrawing = signal_chart::curveDrawing(axes->points, width, pixelRatio);
    if (const auto& grid = axes->amplitudeGrid) {
        // Runs from -divisions to +divisions, so 3 divisions give 7 lines, with k = 0 carrying the
        // volt unit.
        signal_chart::addHorizontalGrid(*grid, -grid->divisions, grid->divisions, axes->yScale,
                                        axes->yMid, axes->voltUnit, g);
    }
    signal_chart::addVerticalGrid(axes->timeGrid, axes->span, g);
    g.labels.push_back({{chart_style::kLabelInset, chart_style::kLabelInset},
                        "0 " + axes->timeUnit,
                        LabelRank::Origin});
    // Has to come after every label is added. The origin label is appended last, yet its rank lets
    // it win against the tick labels before it.
    dropCrowdedLabels(g);
    return g;
}

}  // namespace tavrin
